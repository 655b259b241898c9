// Status-line texts of the fetch steps and the page summaries.

#include "core/catalogue/cataloguetexts.h"

#include "core/catalogue/section.h"

#include <gtest/gtest.h>

namespace tb::catalogue {
namespace {

// Sections and kinds are passed as bare ints. For search results (section 1), kinds 1 to 5 each
// name the search in the getting and analysing texts. Kind 0 leaves both empty, but the section
// still has a time-out text. Sections 3 and 7 have no texts at all. Sections 9 and 10 share one
// prefix and differ only in the middle of the text. Every text begins with an ideographic space
// before the bracketed section name.
TEST(CatalogueTexts, GettingAnalysingAndTimeOut) {
    struct Case {
        int section;
        int kind;
        const char* getting;
        const char* analysing;
        const char* timeout;
    };
    const Case cases[] = {
        {1, 1, "　[搜索结果] : 正在根据关键词获取数据,请稍候...",
         "　[搜索结果] : 正在根据关键词分析数据,请稍候...", "　[搜索结果] : 请求超时,请重试..."},
        {1, 2, "　[搜索结果] : 正在根据音乐杂志获取数据,请稍候...",
         "　[搜索结果] : 正在根据音乐杂志分析数据,请稍候...", "　[搜索结果] : 请求超时,请重试..."},
        {1, 3, "　[搜索结果] : 正在根据歌手获取数据,请稍候...",
         "　[搜索结果] : 正在根据歌手分析数据,请稍候...", "　[搜索结果] : 请求超时,请重试..."},
        {1, 4, "　[搜索结果] : 正在根据专辑获取数据,请稍候...",
         "　[搜索结果] : 正在根据专辑分析数据,请稍候...", "　[搜索结果] : 请求超时,请重试..."},
        {1, 5, "　[搜索结果] : 正在根据分类获取数据,请稍候...",
         "　[搜索结果] : 正在根据分类分析数据,请稍候...", "　[搜索结果] : 请求超时,请重试..."},
        {2, 0, "　[新歌上榜] : 正在获取数据,请稍候...", "　[新歌上榜] : 正在分析数据,请稍候...",
         "　[新歌上榜] : 请求超时,请重试..."},
        {4, 0, "　[金曲推荐] : 正在获取数据,请稍候...", "　[金曲推荐] : 正在分析数据,请稍候...",
         "　[金曲推荐] : 请求超时,请重试..."},
        {5, 0, "　[歌曲排行] : 正在获取数据,请稍候...", "　[歌曲排行] : 正在分析数据,请稍候...",
         "　[歌曲排行] : 请求超时,请重试..."},
        {6, 0, "　[音乐电台] : 正在获取电台数据,请稍候...", "　[音乐电台] : 正在分析电台数据,请稍候...",
         "　[音乐电台] : 请求超时,请重试..."},
        {8, 0, "　[音乐杂志] : 正在获取音乐杂志列表,请稍候...",
         "　[音乐杂志] : 正在分析音乐杂志列表,请稍候...", "　[音乐杂志] : 请求超时,请重试..."},
        {9, 0, "　[音乐搜索/歌手向导/分类向导] : 正在按字母获取歌手列表,请稍候...",
         "　[音乐搜索/歌手向导/分类向导] : 正在按字母分析歌手列表,请稍候...",
         "　[音乐搜索/歌手向导/分类向导] : 请求超时,请重试..."},
        {10, 0, "　[音乐搜索/歌手向导/分类向导] : 正在按地区获取歌手列表,请稍候...",
         "　[音乐搜索/歌手向导/分类向导] : 正在按地区分析歌手列表,请稍候...",
         "　[音乐搜索/歌手向导/分类向导] : 请求超时,请重试..."},
        {1, 0, "", "", "　[搜索结果] : 请求超时,请重试..."},
        {3, 0, "", "", ""},
        {7, 0, "", "", ""},
    };
    // Each failure streams its section and kind, so the broken row can be found in the table.
    for (const Case& c : cases) {
        EXPECT_EQ(gettingText(c.section, c.kind), QString::fromUtf8(c.getting)) << c.section << "/" << c.kind;
        EXPECT_EQ(analysingText(c.section, c.kind), QString::fromUtf8(c.analysing))
            << c.section << "/" << c.kind;
        EXPECT_EQ(timeoutText(c.section), QString::fromUtf8(c.timeout)) << c.section;
    }
}

// The expected text shows the order of pageSummary's arguments. The second and third become
// "1/12", the fourth is the page size and the first is the total of 352. The unit word after the
// numbers depends on the section, and section 9 gives an empty string.
TEST(CatalogueTexts, PageSummaryPrefixesAndUnits) {
    const auto summary = [](int section) {
        return pageSummary(section, QStringLiteral("352"), QStringLiteral("1"), QStringLiteral("12"),
                           QStringLiteral("30"));
    };
    EXPECT_EQ(summary(2), QStringLiteral("　[新歌上榜] : 第1/12页　每页30首　共有352首"));
    EXPECT_EQ(summary(1), QStringLiteral("　[搜索结果] : 第1/12页　每页30首　共有352首"));
    EXPECT_EQ(summary(4), QStringLiteral("　[金曲推荐] : 第1/12页　每页30首　共有352首"));
    EXPECT_EQ(summary(5), QStringLiteral("　[歌曲排行] : 第1/12页　每页30首　共有352首"));
    EXPECT_EQ(summary(6), QStringLiteral("　[音乐电台] : 第1/12页　每页30个　共有352个"));
    EXPECT_EQ(summary(8), QStringLiteral("　[音乐杂志] : 第1/12页　每页30期　共有352期"));
    EXPECT_EQ(summary(9), QString());
    // Attribute texts go in unchanged.
    EXPECT_EQ(pageSummary(2, QStringLiteral(" 0x1"), QString(), QStringLiteral("共"), QStringLiteral("30")),
              QStringLiteral("　[新歌上榜] : 第/共页　每页30首　共有 0x1首"));
}

}  // namespace
}  // namespace tb::catalogue
