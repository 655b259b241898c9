/*
 * Each enum prints as its type name and its integer, so GoogleTest failure messages and traces
 * show "PlayState 3" rather than raw bytes. Each operator sits in its enum's own namespace, so
 * argument-dependent lookup finds it from inside GoogleTest.
 */
#pragma once
// The named codes print as their numbers in GoogleTest's failure messages and traces.

#include "core/catalogue/itemkind.h"
#include "core/playback/playmode.h"
#include "core/playback/playstate.h"
#include "core/shell/notices.h"
#include "core/shell/weblinks.h"

#include <ostream>

namespace tb::catalogue {
inline std::ostream& operator<<(std::ostream& os, ItemKind kind) {
    return os << "ItemKind " << static_cast<int>(kind);
}
}  // namespace tb::catalogue

namespace tb::playback {
inline std::ostream& operator<<(std::ostream& os, PlayState state) {
    return os << "PlayState " << static_cast<int>(state);
}
inline std::ostream& operator<<(std::ostream& os, PlayMode mode) {
    return os << "PlayMode " << static_cast<int>(mode);
}
}  // namespace tb::playback

namespace tb::shell {
inline std::ostream& operator<<(std::ostream& os, Notice notice) {
    return os << "Notice " << static_cast<int>(notice);
}
inline std::ostream& operator<<(std::ostream& os, LinkCode link) {
    return os << "LinkCode " << static_cast<int>(link);
}
}  // namespace tb::shell
