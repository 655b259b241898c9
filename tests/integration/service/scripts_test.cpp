// The catalogue scripts over real loopback HTTP: answer shapes as the client reads them
// (page attributes by position, items, "nill", "eof", singer guides), values arriving
// percent-encoded or as raw GBK, and every song Url of every answer served under FileBase.

#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <functional>
#include <regex>
#include <set>

#include "base/gbk.h"
#include "base/percentencode.h"
#include "base/xmldocument.h"
#include "servicefixture.h"

using namespace tb::service;
using tb::service::test::ServiceTest;

namespace {

// One song, station or magazine page as the client sees it.
struct Page {
    std::string word;                     // "nill" or "eof" when the answer is one of those
    std::vector<std::string> attributes;  // of the page element, in document order
    std::vector<std::string> items;       // each item's XML text, UTF-8
};

// The text of field `name` in one item's XML; empty when absent.
std::string field(const std::string& item, const std::string& name) {
    // The pattern is built from `name` unescaped, so names must hold no regex metacharacters;
    // [^<]* stops at the next tag, and only the first match counts, so a repeated field gives its
    // first value.
    std::smatch m;
    if (!std::regex_search(item, m, std::regex("<" + name + ">([^<]*)</" + name + ">")))
        return {};
    return m[1];
}

class ScriptsTest : public ServiceTest {
protected:
    // Goes through fetch, which already fails the test on a non-200 answer. The two bare words are
    // checked before any XML, so they come back with no attributes or items. Otherwise the
    // attributes come from the parsed document, while the items are cut by regex from the UTF-8
    // conversion of the raw GBK body, so they carry the text the client would decode.
    Page page(const std::string& target) const {
        const std::string body = fetch(target);
        if (body == "nill" || body == "eof")
            return {body, {}, {}};
        Page p;
        EXPECT_EQ(body.rfind("<?xml version=\"1.0\" encoding=\"GBK\"?>", 0), 0u) << target;
        auto doc = tb::base::XmlDocument::parse(body);
        EXPECT_TRUE(doc) << target << " is not well-formed";
        if (!doc)
            return p;
        EXPECT_EQ(doc->childCount(), 1);  // one page element
        // Element 0 is the page element, and its attribute names come in document order, which is
        // what lets the tests read total, page and pages by position.
        for (const auto& name : doc->attributeNames(0))
            p.attributes.push_back(*doc->attribute(0, name));
        const std::string text = tb::base::fromGbk(body);
        // Non-greedy with the backreference \1, so each match closes at the end tag of its own
        // kind and a page of several items yields one string per item.
        const std::regex item(R"(<(Song|Station|Magazine)>[\s\S]*?</\1>)");
        for (std::sregex_iterator it(text.begin(), text.end(), item), end; it != end; ++it)
            p.items.push_back(it->str());
        return p;
    }

    // Counts the catalogue songs the predicate keeps, so expected totals come from the same data
    // the server answers from.
    size_t songsWhere(const std::function<bool(const Song&)>& keep) const {
        return std::count_if(catalogue_->songs().begin(), catalogue_->songs().end(), keep);
    }

    static std::string pct(const char* utf8) { return tb::base::percentEncodeText(utf8); }
};

TEST_F(ScriptsTest, PagesCarryTotalPageAndPagesAndTheirItems) {
    // The expected counts are taken from the catalogue before any request, so the table below
    // holds no fixed song numbers.
    const size_t all = catalogue_->songs().size();
    const size_t jasmine =
        songsWhere([](const Song& s) { return s.title.find("茉莉") != std::string::npos; });
    const size_t dj = songsWhere([](const Song& s) { return s.category == "DJ舞曲"; });
    const size_t recommended = songsWhere([](const Song& s) { return s.recommended; });
    const size_t bySinger = songsWhere([](const Song& s) { return s.singer == "林晓月"; });
    const size_t byAlbum = songsWhere([](const Song& s) { return s.album == "童年的歌"; });
    const size_t stations = catalogue_->stations().size();
    const size_t magazines = catalogue_->magazines().size();
    // Without these minimums the subtractions below, such as recommended - 30 and dj - 5, would
    // wrap around in size_t, and the n=1 search would not reach a second page.
    ASSERT_GE(jasmine, 2u);
    ASSERT_GT(dj, 5u);
    ASSERT_GT(recommended, 30u);
    // Ceiling division: 123 songs at 30 a page gives (123 + 29) / 30 = 5 pages.
    auto pages = [](size_t total, size_t n) { return (total + n - 1) / n; };

    // The rows assume a catalogue of 101 to 150 songs: the p=3&n=50 row expects all - 100 items,
    // and the n=900 row, held to 200, expects every song on one page. Each eof row asks for a page
    // past the last.
    const struct {
        std::string target;
        std::string word;  // "nill", "eof", or empty for a page
        size_t total, page, pages, items;
    } cases[] = {
        {"get_xinge.php?p=1&n=30", "", all, 1, pages(all, 30), 30},
        {"get_xinge.php", "", all, 1, pages(all, 30), 30},                  // p 1, n 30
        {"get_xinge.php?p=0&n=7", "", all, 1, pages(all, 7), 7},            // p < 1 is page 1
        {"get_xinge.php?p=3&n=50", "", all, 3, pages(all, 50), all - 100},  // the short last page
        {"get_xinge.php?p=1&n=900", "", all, 1, 1, all},                    // n at most 200
        {"get_xinge.php?p=" + std::to_string(pages(all, 30) + 1) + "&n=30", "eof", 0, 0, 0, 0},
        {"get_tuijian.php?p=2&n=30", "", recommended, 2, pages(recommended, 30),
         std::min<size_t>(recommended - 30, 30)},
        {"get_paihang.php?p=2&n=10", "", all, 2, pages(all, 10), 10},
        {"get_q.php?q=" + pct("茉莉") + "&q_by=0&p=1&n=1", "", jasmine, 1, jasmine, 1},
        {"get_q.php?q=" + pct("没有这首歌") + "&q_by=0&p=1&n=30", "nill", 0, 0, 0, 0},
        {"get_q.php?q=" + pct("林晓") + "&q_by=1&p=1&n=200", "", bySinger, 1, 1, bySinger},
        {"get_zhijie.php?q=" + pct("林晓月") + "&q_by=0&p=1&n=2", "", bySinger, 1, pages(bySinger, 2), 2},
        {"get_zhijie.php?q=" + pct("童年的歌") + "&q_by=1&p=1&n=30", "", byAlbum, 1, 1, byAlbum},
        {"get_zhijie.php?q=" + pct("林晓") + "&q_by=0&p=1&n=30", "nill", 0, 0, 0, 0},  // exact names only
        {"get_fenlei.php?fenlei=" + pct("DJ舞曲") + "&p=2&n=5", "", dj, 2, pages(dj, 5),
         std::min<size_t>(dj - 5, 5)},
        {"get_fenlei.php?fenlei=" + pct("DJ舞曲") + "&p=9&n=5", "eof", 0, 0, 0, 0},
        {"get_zazhi.php?ids=0000101,0000105,0009999,0000102", "", 3, 1, 1, 3},  // unknown ids left out
        {"get_zazhi.php?ids=0009999", "nill", 0, 0, 0, 0},
        {"get_diantai.php?p=1&n=3", "", stations, 1, pages(stations, 3), 3},
        {"get_zazhi_list.php?p=1&n=2", "", magazines, 1, pages(magazines, 2), 2},
        {"get_zazhi_list.php?p=" + std::to_string(magazines + 1) + "&n=1", "eof", 0, 0, 0, 0},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.target);
        const Page p = page(k.target);
        EXPECT_EQ(p.word, k.word);
        // nill and eof carry no page element, so nothing else is checked for them.
        if (!k.word.empty())
            continue;
        // Exactly three attributes, read by position as total, current page and page count.
        ASSERT_EQ(p.attributes.size(), 3u);
        EXPECT_EQ(p.attributes[0], std::to_string(k.total));
        EXPECT_EQ(p.attributes[1], std::to_string(k.page));
        EXPECT_EQ(p.attributes[2], std::to_string(k.pages));
        EXPECT_EQ(p.items.size(), k.items);
    }
}

TEST_F(ScriptsTest, ItemsCarryTheFieldsOfTheirList) {
    const Page songs = page("get_q.php?q=" + pct("茉莉") + "&q_by=0&p=1&n=200");
    ASSERT_FALSE(songs.items.empty());
    for (const std::string& item : songs.items) {
        // The ID field ties each item back to its catalogue song, and the other fields are
        // compared with that song.
        const Song* s = catalogue_->songById(field(item, "ID"));
        ASSERT_NE(s, nullptr) << item;
        EXPECT_NE(field(item, "Title").find("茉莉"), std::string::npos);
        EXPECT_EQ(field(item, "Author"), s->singer);
        EXPECT_EQ(field(item, "Zhuanji"), s->album);
        EXPECT_EQ(field(item, "Shijian"), s->date);
        EXPECT_EQ(field(item, "Url"), s->url);
        // Only presence is checked for View, since play reports made by other tests of the suite
        // raise it on the shared server.
        EXPECT_FALSE(field(item, "View").empty());
    }

    const Page magazines = page("get_zazhi_list.php?p=1&n=200");
    ASSERT_EQ(magazines.items.size(), catalogue_->magazines().size());
    for (const std::string& item : magazines.items) {
        for (const char* name : {"Id", "Title", "Qihao", "Author", "View", "Shijian"}) {
            EXPECT_FALSE(field(item, name).empty()) << name;
        }
        // The magazine's Ids are what the client asks get_zazhi.php for.
        const std::string ids = field(item, "Ids");
        const Page own = page("get_zazhi.php?ids=" + ids);
        ASSERT_FALSE(own.items.empty()) << ids;
        // The first item must be the first listed id, and the item count must be commas plus one,
        // so every id a magazine lists has to exist in the catalogue.
        EXPECT_EQ(field(own.items.front(), "ID"), ids.substr(0, ids.find(',')));
        EXPECT_EQ(own.items.size(), std::count(ids.begin(), ids.end(), ',') + 1u);
    }
}

TEST_F(ScriptsTest, NewestChartsAndRecommendationsComeInTheirOrder) {
    const Page newest = page("get_xinge.php?p=1&n=200");
    const Page chart = page("get_paihang.php?p=1&n=200");
    const Page picks = page("get_tuijian.php?p=1&n=200");
    // Both lists are taken whole at n=200; chart.items is indexed with the same bound, relying on
    // get_paihang.php also listing every song.
    ASSERT_EQ(newest.items.size(), catalogue_->songs().size());
    for (size_t i = 1; i < newest.items.size(); ++i) {
        // Dates are compared as plain strings, which orders them only while they share one
        // fixed-width year-month-day form.
        EXPECT_GE(field(newest.items[i - 1], "Shijian"), field(newest.items[i], "Shijian"));
        EXPECT_GE(std::stol(field(chart.items[i - 1], "View")), std::stol(field(chart.items[i], "View")));
    }
    for (const std::string& item : picks.items)
        EXPECT_TRUE(catalogue_->songById(field(item, "ID"))->recommended);
}

TEST_F(ScriptsTest, SingerGuidesGroupSingersByKindForALetterOrARawGbkRegion) {
    auto guide = [&](const std::string& target) {
        const std::string body = fetch(target);
        EXPECT_TRUE(tb::base::XmlDocument::parse(body)) << target;
        // Four groups, one per singer kind, even when all are empty, as the zimu=V call below
        // relies on.
        EXPECT_EQ(tb::base::XmlDocument::parse(body)->childCount(), 4);  // a group for each kind
        std::set<std::pair<std::string, std::string>> singers;           // sex, name
        const std::string text = tb::base::fromGbk(body);
        // Each Sex must be followed, across whitespace only, by its Singer; collecting into a set
        // makes the comparison ignore order and duplicates.
        const std::regex singer(R"(<Sex>([^<]*)</Sex>\s*<Singer>([^<]*)</Singer>)");
        for (std::sregex_iterator it(text.begin(), text.end(), singer), end; it != end; ++it) {
            singers.emplace((*it)[1], (*it)[2]);
        }
        return singers;
    };
    // Builds the same sex-and-name pairs straight from the catalogue, using Catalogue::sexText for
    // the kind.
    auto expected = [&](const std::function<bool(const Singer&)>& keep) {
        std::set<std::pair<std::string, std::string>> out;
        for (const Singer& s : catalogue_->singers()) {
            if (keep(s))
                out.emplace(Catalogue::sexText(s.kind), s.name);
        }
        return out;
    };

    // The region goes out as raw GBK bytes, not percent-encoded.
    const std::string mainland = tb::base::toGbk("大陆地区");
    // Checks that the conversion yielded the expected lead byte, so the target below really
    // carries GBK bytes rather than UTF-8.
    ASSERT_EQ(static_cast<unsigned char>(mainland[0]), 0xB4);
    // fetch turns URL encoding off, so the region bytes leave exactly as they are.
    const auto fromMainland = guide("getgeshou_diqu.php?diqu=" + mainland);
    EXPECT_GE(fromMainland.size(), 3u);
    EXPECT_EQ(fromMainland, expected([](const Singer& s) { return s.region == "大陆地区"; }));
    std::set<std::string> sexes;
    for (const auto& [sex, name] : fromMainland)
        sexes.insert(sex);
    EXPECT_GE(sexes.size(), 3u);

    const auto letterL = guide("getgeshou_zimu.php?zimu=L");
    EXPECT_GE(letterL.size(), 2u);
    EXPECT_EQ(letterL, expected([](const Singer& s) { return s.letter == 'L'; }));
    EXPECT_TRUE(guide("getgeshou_zimu.php?zimu=V").empty());  // still a document, so the lists empty
}

TEST_F(ScriptsTest, AReportedPlayCountsOnce) {
    const Song& s = song("0000105");
    const Station& st = catalogue_->stations().front();
    auto viewOf = [&](const std::string& target) {
        return std::stol(field(page(target).items.at(0), "View"));
    };
    // Counts are read before and after, so raises made by earlier tests of the suite do not
    // matter.
    const long songBefore = viewOf("get_zazhi.php?ids=" + s.id);
    // The station read here is whichever comes first at n=1, so this relies on get_diantai.php
    // listing stations().front() first.
    const long stationBefore = viewOf("get_diantai.php?p=1&n=1");

    EXPECT_EQ(fetch("up_view.php?id=" + s.id + "&fenlei=0"), "ok");
    EXPECT_EQ(fetch("up_view.php?id=" + st.id + "&fenlei=1"), "ok");
    // With the checks below, this shows the fenlei value picks the list: the song rises by exactly
    // one although two reports named it.
    EXPECT_EQ(fetch("up_view.php?id=" + s.id + "&fenlei=1"), "ok");  // not a station: not counted
    EXPECT_EQ(viewOf("get_zazhi.php?ids=" + s.id), songBefore + 1);
    EXPECT_EQ(viewOf("get_diantai.php?p=1&n=1"), stationBefore + 1);
}

TEST_F(ScriptsTest, EveryUrlOfEveryAnswerIsServedUnderFileBase) {
    const std::string fileBase = "http://127.0.0.1:" + std::to_string(port_) + "/files/";
    std::set<std::string> urls;
    const std::vector<std::string> answers = {"get_xinge.php?p=1&n=200", "get_tuijian.php?p=1&n=200",
                                              "get_paihang.php?p=1&n=200",
                                              "get_fenlei.php?fenlei=" + pct("民族美声")};
    for (const std::string& target : answers) {
        for (const std::string& item : page(target).items)
            urls.insert(field(item, "Url"));
    }
    // The set drops duplicates, so equality needs every song to appear in these answers and each
    // song's Url to be distinct.
    ASSERT_EQ(urls.size(), catalogue_->songs().size());
    auto c = client();
    for (const std::string& url : urls) {
        // The client asks for FileBase + Url, percent-encoded GBK.
        auto head = c.Head(("/files/" + tb::base::percentEncodeText(url)).c_str());
        ASSERT_TRUE(head) << url;
        EXPECT_EQ(head->status, 200) << url;
        EXPECT_EQ(head->get_header_value("Content-Type"), "audio/wav") << url;
    }

    // A station's Url is its whole stream address, under FileBase.
    for (const std::string& item : page("get_diantai.php?p=1&n=200").items) {
        const std::string url = field(item, "Url");
        // A station Url is absolute, starting with fileBase, and what follows it must name a
        // station stream.
        ASSERT_EQ(url.rfind(fileBase, 0), 0u) << url;
        EXPECT_NE(catalogue_->stationByStream(url.substr(fileBase.size())), nullptr) << url;
    }
}

}  // namespace
