#pragma once
// Positions of the children of Config.xml and the attributes with fixed names on them.

#include <QLatin1String>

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

// The settings with fixed names; what a missing or odd value means is read by the
// readers in values.h.
enum class Key : int {
    Skin,            // the skin in force, a name in the skins folder
    SongsPerPage,    // "N": 30, 50, 100, 150 or 200; anything else means 30
    Version,         // the installed version, written by the installer
    SiteBase,        // the service's site address
    FileBase,        // the file host's address
    SiteAddress,     // the site shown in the about box and the lyrics
    PublisherKey,    // the key the update's signature is checked with
    Remember,        // "Rec": 0 remember nothing, 1 the password too, 2 the name only
    UserName,        // "Name"
    Password,        // "Pwd": the protected form, or empty
    ProxyMode,       // "ProxyEnable": 0 none, 1 the desktop's, 2 the one below
    ProxyAddress,    // "ProxyIp"
    ProxyPort,       // a port; anything else means 80
    LyricStyle,      // "Style": the colour scheme's name, or empty for the skin's
    NormalColour,    // "Normal": the colour of the lines not sung
    CurrentColour,   // "Current": the colour of the line being sung
    CurrentList,     // "Index": the favourites list shown
    DownloadFolder,  // "Mydownload"
    Loop,            // the play mode's number; missing means 8
    BossKey,         // "Boss_key": the key combination that hides the program
    LyricScheme,     // "Lrcstyle": the scheme the mini lyrics window marks
};

// Where a setting is kept.
struct KeyInfo {
    Child child;         // the child of the document element it sits on
    QLatin1String name;  // its attribute name
};

// The entry of `key`.
const KeyInfo& keyInfo(Key key);

}  // namespace tb::config
