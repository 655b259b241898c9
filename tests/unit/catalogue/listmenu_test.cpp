// The captions and selection fields `list_pm` rewrites for the selected song.

#include "core/catalogue/listmenu.h"

#include "core/catalogue/section.h"

#include <gtest/gtest.h>

namespace tb::catalogue {
namespace {

// Each case passes the same title, singer, album and data string through listMenuCaptions and
// checks every caption field. Only albumSearch changes with the section, so the other fields are
// checked against fixed strings on every pass.
TEST(ListMenu, CaptionsPerSection) {
    struct Case {
        int section;
        const char* album;
    };
    // Only the recommended list writes its album item without the colon.
    const Case cases[] = {
        {SearchResults, "搜索专辑:《十一月》里的所有歌曲"},
        {NewSongs, "搜索专辑:《十一月》里的所有歌曲"},
        {Recommended, "搜索专辑《十一月》里的所有歌曲"},
        {Charts, "搜索专辑:《十一月》里的所有歌曲"},
    };
    for (const Case& c : cases) {
        const SongCaptions got =
            listMenuCaptions(c.section, "晴天", "周杰伦", "十一月", "1234|music/1234.wma");
        EXPECT_EQ(got.singerSearch, "搜索歌手:《周杰伦》的所有歌曲") << c.section;
        EXPECT_EQ(got.albumSearch, c.album) << c.section;
        EXPECT_EQ(got.directDownload, "直接下载:《晴天 周杰伦》") << c.section;
        EXPECT_EQ(got.freeDownload, "免费下载:《晴天 周杰伦》") << c.section;
        EXPECT_EQ(got.songLabel, "晴天 周杰伦") << c.section;
        EXPECT_EQ(got.songId, "1234") << c.section;
    }
}

// selectedSongId keeps the text before the first '|'. When there is no bar, or the bar comes
// first, the id is empty rather than the whole string.
TEST(ListMenu, SelectedSongIdIsTheDataUpToItsFirstBar) {
    const std::pair<const char*, const char*> cases[] = {
        {"1234|music/1234.wma", "1234"},
        {"1234|a|b", "1234"},
        {"|music/x.wma", ""},
        {"no bar at all", ""},
        {"", ""},
    };
    for (const auto& [data, id] : cases)
        EXPECT_EQ(selectedSongId(data), id) << data;
}

// The label joins title and singer with one space, and that space is kept even when one side is
// empty.
TEST(ListMenu, LabelKeepsEmptyCells) {
    EXPECT_EQ(selectedSongLabel("晴天", ""), "晴天 ");
    EXPECT_EQ(selectedSongLabel("", "周杰伦"), " 周杰伦");
}

}  // namespace
}  // namespace tb::catalogue
