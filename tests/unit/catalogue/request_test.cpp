// The address of every section and search kind, byte for byte.

#include "core/catalogue/cataloguerequest.h"

#include "base/gbk.h"

#include <gtest/gtest.h>

#include <functional>

namespace tb::catalogue {
namespace {

// The base is kept both as a QString for requestUrl and as bytes for the expected value. The
// comparison works on bytes because the query carries GBK bytes, not UTF-8.
const QString kBase = QStringLiteral("http://127.0.0.1:8080/tonebrook3.0/");
const std::string kBaseBytes = "http://127.0.0.1:8080/tonebrook3.0/";

// set changes a state prepared by paged() and the default inputs, before the URL is built.
struct UrlCase {
    const char* name;
    std::function<void(CatalogueState&, FetchInputs&)> set;
    std::optional<std::string> path;  // after the service base; nullopt: no request
};

// gtest prints a parameter through PrintTo. Printing only the name keeps failure output short and
// avoids dumping the std::function.
void PrintTo(const UrlCase& c, std::ostream* out) {
    *out << c.name;
}

// Gives the expected bytes for cases whose query carries GBK text without escaping.
std::string gbk(const char* utf8) {
    return base::toGbk(utf8);
}

// Each section gets a different page number, so a request that reads the wrong page counter fails
// its case.
CatalogueState paged() {
    CatalogueState s;
    s.searchPage = 3;
    s.newSongsPage = 1;
    s.recommendedPage = 2;
    s.chartsPage = 12;
    s.radioPage = 4;
    s.magazinesPage = 5;
    return s;
}

class RequestUrl : public testing::TestWithParam<UrlCase> {};

// The inputs are {keyword, field, pageSize}, with a page size of "30" unless a case overrides it.
// When path is nullopt, requestUrl must return nullopt. The `<< *url` is evaluated only when the
// expectation fails, which is exactly when url holds a value.
TEST_P(RequestUrl, IsByteExact) {
    const UrlCase& c = GetParam();
    CatalogueState state = paged();
    FetchInputs inputs{QString(), 0, QStringLiteral("30")};
    c.set(state, inputs);
    const auto url = requestUrl(kBase, state, inputs);
    if (!c.path) {
        EXPECT_FALSE(url.has_value()) << *url;
        return;
    }
    ASSERT_TRUE(url.has_value());
    EXPECT_EQ(*url, kBaseBytes + *c.path);
}

// Sets up a keyword search. The field ends up as q_by in the query.
void keyword(CatalogueState& s, FetchInputs& in, const char* text, int field = 0) {
    s.currentSection = SearchResults;
    s.searchKind = Keyword;
    in.keyword = QString::fromUtf8(text);
    in.field = field;
}

// The cases pin down the keyword encoding. The keyword is trimmed and converted to GBK, and blanks
// become %20. The characters '%', '#', '*', '<', '>', '[' and ']' are percent-encoded, while '&',
// '=', '+', '?', '/' and ':' stay bare. The ideographic space is encoded as GBK bytes, and a
// trailing byte 0x80 is left as it is. Singer and album searches share one script, with q_by=0 and
// q_by=1. Magazine ids go in as raw GBK.
const UrlCase kCases[] = {
    {"KeywordPlain", [](auto& s, auto& in) { keyword(s, in, "love"); }, "get_q.php?q=love&q_by=0&p=3&n=30"},
    {"KeywordChinese", [](auto& s, auto& in) { keyword(s, in, "中文", 1); },
     "get_q.php?q=%D6%D0%CE%C4&q_by=1&p=3&n=30"},
    {"KeywordTrimmedAndInnerBlankEncoded", [](auto& s, auto& in) { keyword(s, in, " \t a b\r\n", 2); },
     "get_q.php?q=a%20b&q_by=2&p=3&n=30"},
    {"KeywordAmpersandStaysBare", [](auto& s, auto& in) { keyword(s, in, "R&B=+?/:"); },
     "get_q.php?q=R&B=+?/:&q_by=0&p=3&n=30"},
    {"KeywordPercentAndHashEncoded", [](auto& s, auto& in) { keyword(s, in, "100%#1*<>[]"); },
     "get_q.php?q=100%25%231%2A%3C%3E%5B%5D&q_by=0&p=3&n=30"},
    {"KeywordIdeographicSpaceIsNoBlank", [](auto& s, auto& in) { keyword(s, in, "　x"); },
     "get_q.php?q=%A1%A1x&q_by=0&p=3&n=30"},
    {"KeywordEmpty", [](auto& s, auto& in) { keyword(s, in, "  "); }, "get_q.php?q=&q_by=0&p=3&n=30"},
    // "亐" is GBK 0x81 0x80: the lead byte is encoded, the byte 0x80 stays as it is.
    {"KeywordByte80Unchanged", [](auto& s, auto& in) { keyword(s, in, "亐"); },
     "get_q.php?q=%81\x80&q_by=0&p=3&n=30"},
    {"MagazineIdsRaw",
     [](auto& s, auto&) {
         s.currentSection = SearchResults;
         s.searchKind = MagazineSongs;
         s.searchMagazineIds = QStringLiteral("12,15,中");
     },
     "get_zazhi.php?ids=12,15," + gbk("中")},
    {"Singer",
     [](auto& s, auto& in) {
         s.currentSection = SearchResults;
         s.searchKind = SingerSongs;
         s.searchSinger = QStringLiteral("周 杰伦");
         in.pageSize = QStringLiteral("200");
     },
     "get_zhijie.php?q=%D6%DC%20%BD%DC%C2%D7&q_by=0&p=3&n=200"},
    {"Album",
     [](auto& s, auto& in) {
         s.currentSection = SearchResults;
         s.searchKind = AlbumSongs;
         s.searchAlbum = QStringLiteral("A&B");
         in.pageSize = QStringLiteral("50");
     },
     "get_zhijie.php?q=A&B&q_by=1&p=3&n=50"},
    {"CategoryEncoded",
     [](auto& s, auto&) {
         s.currentSection = SearchResults;
         s.searchKind = CategorySongs;
         s.searchCategory = QStringLiteral("DJ舞曲");
     },
     "get_fenlei.php?fenlei=DJ%CE%E8%C7%FA&p=3&n=30"},
    {"SearchKindNone", [](auto& s, auto&) { s.currentSection = SearchResults; }, std::nullopt},
    {"NewSongs", [](auto& s, auto&) { s.currentSection = NewSongs; }, "get_xinge.php?p=1&n=30"},
    {"Recommended",
     [](auto& s, auto& in) {
         s.currentSection = Recommended;
         in.pageSize = QStringLiteral("100");
     },
     "get_tuijian.php?p=2&n=100"},
    {"Charts", [](auto& s, auto&) { s.currentSection = Charts; }, "get_paihang.php?p=12&n=30"},
    {"Radio", [](auto& s, auto&) { s.currentSection = Radio; }, "get_diantai.php?p=4&n=30"},
    {"Magazines",
     [](auto& s, auto& in) {
         s.currentSection = Magazines;
         in.pageSize = QStringLiteral("150");
     },
     "get_zazhi_list.php?p=5&n=150"},
    {"GuideLetter",
     [](auto& s, auto&) {
         s.currentSection = GuideByLetter;
         s.guideLetter = QStringLiteral("Z");
     },
     "getgeshou_zimu.php?zimu=Z"},
    {"GuideRegionRawGbk",
     [](auto& s, auto&) {
         // The region name goes in as raw GBK bytes with no percent-encoding, unlike the category
         // name.
         s.currentSection = GuideByRegion;
         s.guideRegion = QStringLiteral("大陆地区");
     },
     "getgeshou_diqu.php?diqu=\xB4\xF3\xC2\xBD\xB5\xD8\xC7\xF8"},
    {"Downloads", [](auto& s, auto&) { s.currentSection = Downloads; }, std::nullopt},
    {"Favourites", [](auto& s, auto&) { s.currentSection = Favourites; }, std::nullopt},
    {"NoSection", [](auto& s, auto&) { s.currentSection = NoSection; }, std::nullopt},
};

// The fourth argument names each instantiated test after its case's name field. Every name must
// therefore be unique and usable as a test name.
INSTANTIATE_TEST_SUITE_P(Catalogue, RequestUrl, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<UrlCase>& info) { return info.param.name; });

// Page 0 and field 2 go straight into the query. requestUrl neither clamps nor renumbers them.
TEST(RequestUrl, KeywordPageAndSizeAreReadAsTheyStand) {
    CatalogueState s;
    s.currentSection = SearchResults;
    s.searchKind = Keyword;
    s.searchPage = 0;
    const auto url =
        requestUrl(QStringLiteral("http://h/"), s, {QStringLiteral("x"), 2, QStringLiteral("30")});
    EXPECT_EQ(url, "http://h/get_q.php?q=x&q_by=2&p=0&n=30");
}

}  // namespace
}  // namespace tb::catalogue
