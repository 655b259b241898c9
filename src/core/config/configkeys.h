#pragma once
// Positions of the children of Config.xml and the attribute names on them.

namespace tb::config {

enum Child : int {
    General = 0,       // Skin, N, Version, SiteBase, FileBase, SiteAddress, PublisherKey
    Account = 1,       // Rec, Name, Pwd
    Proxy = 2,         // ProxyEnable, ProxyIp, ProxyPort
    LyricColours = 3,  // Style, Normal, Current
    Favourites = 4,    // Index
    Download = 5,      // Mydownload
    Play = 6,          // Loop
    SkinColours = 7,   // one "normal,current" pair per skin, named by the skin
    Keys = 8,          // Boss_key
    LyricStyles = 9,   // Lrcstyle, and one pair per scheme, named by the scheme
};

}  // namespace tb::config
