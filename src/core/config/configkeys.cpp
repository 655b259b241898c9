/*
 * Maps each `Key` to the child position and attribute name under which Config.xml keeps it,
 * through one table indexed by the key's value.
 */
#include "core/config/configkeys.h"

#include <QString>

#include <array>

namespace tb::config {
namespace {

using namespace Qt::StringLiterals;

// In the order of `Key`.
constexpr std::array kKeys{
    KeyInfo{General, "Skin"_L1},
    KeyInfo{General, "N"_L1},
    KeyInfo{General, "Version"_L1},
    KeyInfo{General, "SiteBase"_L1},
    KeyInfo{General, "FileBase"_L1},
    KeyInfo{General, "SiteAddress"_L1},
    KeyInfo{General, "PublisherKey"_L1},
    KeyInfo{Account, "Rec"_L1},
    KeyInfo{Account, "Name"_L1},
    KeyInfo{Account, "Pwd"_L1},
    KeyInfo{Proxy, "ProxyEnable"_L1},
    KeyInfo{Proxy, "ProxyIp"_L1},
    KeyInfo{Proxy, "ProxyPort"_L1},
    KeyInfo{LyricColours, "Style"_L1},
    KeyInfo{LyricColours, "Normal"_L1},
    KeyInfo{LyricColours, "Current"_L1},
    KeyInfo{Favourites, "Index"_L1},
    KeyInfo{Download, "Mydownload"_L1},
    KeyInfo{Play, "Loop"_L1},
    KeyInfo{Keys, "Boss_key"_L1},
    KeyInfo{LyricStyles, "Lrcstyle"_L1},
};
// `keyInfo` indexes this table by the key's number without any check, so it must hold one row per
// `Key` in enum order. A key added to the enum without a row stops the build here.
static_assert(kKeys.size() == static_cast<std::size_t>(Key::LyricScheme) + 1, "one entry per key");

}  // namespace

const KeyInfo& keyInfo(Key key) {
    return kKeys[static_cast<std::size_t>(key)];
}

}  // namespace tb::config
