#include "core/catalogue/section.h"

#include <array>

namespace tb::catalogue {
namespace {

// The guide pages and the sections without a list of their own say the guide's name.
constexpr QStringView kGuide = u"　[音乐搜索/歌手向导/分类向导]";

// In code order.
constexpr std::array<SectionInfo, GuideByRegion + 1> kSections{{
    {kGuide, false, false, false},          // NoSection
    {u"　[搜索结果]", true, true, true},    // SearchResults
    {u"　[新歌上榜]", true, true, true},    // NewSongs
    {kGuide, false, false, false},          // Downloads: its page says its own status
    {u"　[金曲推荐]", true, true, true},    // Recommended
    {u"　[歌曲排行]", true, true, true},    // Charts
    {u"　[音乐电台]", true, false, true},   // Radio
    {u"　[我的收藏]", false, true, false},  // Favourites
    {u"　[音乐杂志]", true, false, false},  // Magazines
    {kGuide, false, false, false},          // GuideByLetter
    {kGuide, false, false, false},          // GuideByRegion
}};

}  // namespace

const SectionInfo& sectionInfo(int section) {
    return section >= 0 && section < static_cast<int>(kSections.size()) ? kSections[section] : kSections[0];
}

}  // namespace tb::catalogue
