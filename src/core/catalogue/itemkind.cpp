/*
 * Looks up a kind's row in a fixed three-row table by linear search.
 */
#include "core/catalogue/itemkind.h"

#include <array>

namespace tb::catalogue {

namespace {

constexpr std::array kKinds{
    ItemKindInfo{ItemKind::Song, u"0", true, false, true},
    ItemKindInfo{ItemKind::Station, u"1", false, true, false},
    ItemKindInfo{ItemKind::Magazine, u"2", false, false, false},
};

}  // namespace

const ItemKindInfo& itemKindInfo(ItemKind kind) {
    for (const ItemKindInfo& info : kKinds)
        if (info.kind == kind)
            return info;
    // A value outside the table falls back to the Song row.
    return kKinds.front();
}

}  // namespace tb::catalogue
