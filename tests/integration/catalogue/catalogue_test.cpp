// The catalogue fetch end to end: the real libcurl client against a loopback server,
// with the hand-overs delivered by a real event loop.

#include "core/catalogue/catalogue.h"
#include "core/catalogue/cataloguetexts.h"

#include "base/gbk.h"
#include "core/ports/httpclient.h"
#include "core/shell/workers.h"
#include "fixtures/loopbackserver.h"
#include "fixtures/waitfor.h"
#include "platform/curlhttpclient.h"

#include <QCoreApplication>

#include <gtest/gtest.h>
#include <httplib.h>

#include <condition_variable>
#include <functional>
#include <mutex>

namespace tb::catalogue {
namespace {

using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;

// A loopback service whose answers each test sets. Requests whose page is held wait
// until the test lets them go (or the server ends).
class Service {
public:
    // Runs Catalogue fetches end to end: a real CurlHttpClient on shell::Workers talks to a
    // loopback httplib Service, and a QCoreApplication delivers what the workers hand over. Each
    // test then checks the request targets, the ordered statusText, loadingDone, notice and
    // listChanged signals written into events, and the list models. Service records every target
    // under its mutex and runs the handler set by answer(); a handler may call hold() to park its
    // request until release(), which lets a test change state while a fetch is in flight. Every
    // fetch must be followed by settle(), which waits for the workers and then processes the
    // queued deliveries.
    Service() {
        http_.server().Get(".*", [this](const httplib::Request& request, httplib::Response& response) {
            // The handler is copied under the lock and run outside it, because hold() locks the
            // same non-recursive mutex and would deadlock otherwise.
            Handler handler;
            {
                std::unique_lock lock(mutex_);
                targets_.push_back(request.target);
                changed_.notify_all();
                handler = handler_;
            }
            // With no handler set, httplib sends its default response.
            if (handler)
                handler(request, response);
        });
        http_.start();
    }
    // Releasing first lets any held handler return; the server's threads could not finish while
    // one is still waiting.
    ~Service() { release(); }

    // Appends the same prefix that every recorded target starts with.
    QString base() const { return QString::fromStdString(http_.base()) + QStringLiteral("tonebrook3.0/"); }
    void answer(Handler handler) {
        std::lock_guard lock(mutex_);
        handler_ = std::move(handler);
    }
    std::vector<std::string> targets() const {
        std::lock_guard lock(mutex_);
        return targets_;
    }
    // Blocks the calling handler until release().
    void hold() {
        std::unique_lock lock(mutex_);
        // released_ is never reset, so after one release() every later hold() returns at once.
        changed_.wait(lock, [this] { return released_; });
    }
    void release() {
        std::lock_guard lock(mutex_);
        released_ = true;
        changed_.notify_all();
    }

private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    Handler handler_;
    std::vector<std::string> targets_;
    bool released_ = false;
    fixtures::LoopbackServer http_;  // last, so it stops before the rest goes
};

std::string gbkPage(const std::string& utf8Body) {
    // The XML prolog declares GBK, and the whole page, prolog included, is converted from UTF-8.
    return base::toGbk("<?xml version=\"1.0\" encoding=\"GBK\"?>\r\n" + utf8Body);
}

std::string songPage(const std::string& attributes, const std::vector<std::string>& titles) {
    // The attributes go in raw; the tests rely on their order rather than their names.
    std::string body = "<list><page " + attributes + ">";
    // IDs count from 1 within each page, so for two titles the second song has ID 2 and Url
    // m/2.wma, and its cell 6 reads "2|m/2.wma".
    int id = 1;
    for (const std::string& title : titles) {
        body += "<song><ID>" + std::to_string(id) + "</ID><Title>" + title +
                "</Title><Author>歌手</Author>"
                "<Zhuanji>专辑</Zhuanji><View>5</View><Shijian>2007</Shijian><Url>m/" +
                std::to_string(id) + ".wma</Url></song>";
        ++id;
    }
    return gbkPage(body + "</page></list>");
}

void reply(httplib::Response& response, const std::string& body) {
    response.set_content(body, "text/xml");
}

// One test's client, workers and catalogue, with every signal written into `events`.
class CatalogueFetch : public testing::Test {
protected:
    CatalogueFetch() {
        catalogue.setServiceBase(service.base());
        QObject::connect(&catalogue, &Catalogue::statusText,
                         [this](const QString& t) { events << "text:" + t; });
        QObject::connect(&catalogue, &Catalogue::loadingDone, [this] { events << "done"; });
        QObject::connect(&catalogue, &Catalogue::notice, [this](shell::Notice code) {
            events << "notice:" + QString::number(static_cast<int>(code));
        });
        QObject::connect(&catalogue, &Catalogue::listChanged,
                         [this](int section) { events << "list:" + QString::number(section); });
    }
    // Stops the workers before the members go, so no transfer still uses the client, the catalogue
    // or the service.
    ~CatalogueFetch() override { workers.shutdown(); }

    // Waits until every worker has ended and everything it handed over is delivered.
    bool settle() {
        // Returns whether every worker ended before waitFor gave up.
        const bool ended = fixtures::waitFor([this] { return workers.running() == 0; });
        // Workers hand results over through the event loop, and nothing reaches the catalogue
        // until these queued events are processed.
        QCoreApplication::processEvents();
        return ended;
    }
    QStringList titles(int section) const {
        QStringList out;
        const CatalogueListModel* list = catalogue.list(section);
        // Column 1 of a song row holds the title.
        for (int i = 0; i < list->rowCount(); ++i)
            out << list->cell(i, 1);
        return out;
    }

    Service service;
    platform::CurlHttpClient http;
    shell::Workers workers;
    // A keyword padded with spaces, search kind 1 and a page size of "30"; the keyword test shows
    // the spaces trimmed and the size sent as n=30.
    FetchInputs inputs{QStringLiteral("  中文 "), 1, QStringLiteral("30")};
    // The lambda reads inputs when a fetch is made, so a test may change them beforehand.
    Catalogue catalogue{http, workers, [this] { return inputs; }};
    QStringList events;
};

TEST_F(CatalogueFetch, SuccessfulPage) {
    service.answer([](const httplib::Request&, httplib::Response& r) {
        // The blank lines around the page check that surrounding whitespace is tolerated.
        reply(r, "\r\n" + songPage("total=\"352\" page=\"1\" pages=\"12\"", {"第一首", "第二首"}) + "\r\n");
    });
    catalogue.state().currentSection = NewSongs;
    catalogue.state().newSongsPage = 1;
    catalogue.fetch();
    ASSERT_TRUE(settle());

    EXPECT_EQ(service.targets(), std::vector<std::string>{"/tonebrook3.0/get_xinge.php?p=1&n=30"});
    const QString summary = QStringLiteral("　[新歌上榜] : 第1/12页　每页30首　共有352首");
    // loadingDone comes between the getting text and the analysing text, and listChanged for
    // section 2 comes before the summary line.
    EXPECT_EQ(events,
              (QStringList{"text:　[新歌上榜] : 正在获取数据,请稍候...", "done",
                           "text:　[新歌上榜] : 正在分析数据,请稍候...", "list:2", "text:" + summary}));
    EXPECT_EQ(titles(NewSongs), (QStringList{"第一首", "第二首"}));
    EXPECT_EQ(catalogue.list(NewSongs)->cell(1, 6), "2|m/2.wma");
    EXPECT_EQ(catalogue.state().sectionStatus(NewSongs), summary);
}

TEST_F(CatalogueFetch, KeywordSearchGoesOutEncoded) {
    service.answer([](const httplib::Request&, httplib::Response& r) {
        // The summary takes the page's attributes in order as total, page and pages whatever their
        // names: here all three are 1, giving 1/1 of 1.
        reply(r, songPage("a=\"1\" b=\"1\" c=\"1\"", {"结果"}));
    });
    catalogue.state().currentSection = SearchResults;
    catalogue.state().searchKind = Keyword;
    catalogue.state().searchPage = 2;
    catalogue.fetch();
    ASSERT_TRUE(settle());
    EXPECT_EQ(service.targets(),
              std::vector<std::string>{"/tonebrook3.0/get_q.php?q=%D6%D0%CE%C4&q_by=1&p=2&n=30"});
    EXPECT_EQ(events.first(), "text:　[搜索结果] : 正在根据关键词获取数据,请稍候...");
    EXPECT_EQ(events.last(), "text:　[搜索结果] : 第1/1页　每页30首　共有1首");
    EXPECT_EQ(titles(SearchResults), QStringList{"结果"});
}

TEST_F(CatalogueFetch, PageCompletingAfterTheSectionChangedLeavesTheStatusLine) {
    service.answer([this](const httplib::Request&, httplib::Response& r) {
        // Blocks this server thread, so the fetch stays in flight until release().
        service.hold();
        reply(r, songPage("a=\"40\" b=\"1\" c=\"2\"", {"新歌"}));
    });
    catalogue.state().currentSection = NewSongs;
    catalogue.state().newSongsPage = 1;
    catalogue.fetch();
    // Waits until the request is in and the getting text has been sent, so the section change
    // below lands in the middle of the fetch.
    ASSERT_TRUE(fixtures::waitFor([this] { return service.targets().size() == 1 && !events.isEmpty(); }));
    catalogue.state().currentSection = Charts;  // the user opened the charts meanwhile
    service.release();
    ASSERT_TRUE(settle());

    // With another section shown, neither the analysing text nor the summary is sent, yet the list
    // is still filled and listChanged still sent.
    EXPECT_EQ(events, (QStringList{"text:　[新歌上榜] : 正在获取数据,请稍候...", "done", "list:2"}));
    EXPECT_EQ(titles(NewSongs), QStringList{"新歌"});
    // The summary is stored for its own section even though it was never shown: a="40" b="1" c="2"
    // gives page 1/2 of 40.
    EXPECT_EQ(catalogue.state().sectionStatus(NewSongs),
              QStringLiteral("　[新歌上榜] : 第1/2页　每页30首　共有40首"));
    EXPECT_TRUE(catalogue.state().sectionStatus(Charts).isEmpty());
}

TEST_F(CatalogueFetch, NewerFetchOfTheSameListWinsOverAnOlderAnswerArrivingLast) {
    service.answer([this](const httplib::Request& request, httplib::Response& r) {
        // Only the page-1 request is held; the page-2 request is answered at once.
        if (request.get_param_value("p") == "1") {
            service.hold();
            reply(r, songPage("a=\"9\" b=\"1\" c=\"3\"", {"旧一", "旧二"}));
        } else {
            reply(r, songPage("a=\"9\" b=\"2\" c=\"3\"", {"新一"}));
        }
    });
    catalogue.state().currentSection = Recommended;
    catalogue.state().recommendedPage = 1;
    catalogue.fetch();
    ASSERT_TRUE(fixtures::waitFor([this] { return service.targets().size() == 1; }));
    catalogue.state().recommendedPage = 2;
    catalogue.fetch();
    // Waits until the newer page has been applied before letting the older answer go.
    ASSERT_TRUE(fixtures::waitFor([this] { return catalogue.list(Recommended)->rowCount() == 1; }));
    service.release();  // the older answer comes now, if its transfer is still there
    ASSERT_TRUE(settle());

    EXPECT_EQ(titles(Recommended), QStringList{"新一"});
    EXPECT_EQ(catalogue.state().sectionStatus(Recommended),
              QStringLiteral("　[金曲推荐] : 第2/3页　每页30首　共有9首"));
    // The older fetch, whether it answers late or its transfer is gone, sends no loadingDone and
    // no listChanged of its own.
    EXPECT_EQ(events.count("done"), 1);
    EXPECT_EQ(events.count("list:4"), 1);
    EXPECT_EQ(events.last(), "text:　[金曲推荐] : 第2/3页　每页30首　共有9首");
}

TEST_F(CatalogueFetch, ExchangeFailuresShowTheTimeOutTextAndEmptyTheList) {
    const int closedPort = fixtures::closedPort();
    service.answer([](const httplib::Request& request, httplib::Response& r) {
        // The radio page answers status 500 with a well-formed body, which must be ignored.
        if (request.path.ends_with("get_diantai.php")) {
            r.status = 500;
            reply(r, songPage("a=\"1\" b=\"1\" c=\"1\"", {"错误页"}));
        } else {
            // Announces 1000 bytes and breaks off after 500.
            r.set_content_provider(1000, "text/xml", [](size_t offset, size_t, httplib::DataSink& sink) {
                if (offset > 0)
                    return false;
                return sink.write(std::string(500, ' ').data(), 500);
            });
        }
    });
    struct Case {
        const char* name;
        int section;
        bool refused;
        const char* timeout;
    };
    const Case cases[] = {
        {"refused", Magazines, true, "　[音乐杂志] : 请求超时,请重试..."},
        {"status 500", Radio, false, "　[音乐电台] : 请求超时,请重试..."},
        {"reset mid-body", GuideByLetter, false, "　[音乐搜索/歌手向导/分类向导] : 请求超时,请重试..."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        events.clear();
        // Only the refused case points the catalogue at a closed port; the others go back to the
        // service.
        catalogue.setServiceBase(c.refused ? QStringLiteral("http://127.0.0.1:%1/").arg(closedPort)
                                           : service.base());
        catalogue.state().currentSection = c.section;
        // The letter guide case needs a letter to build its request.
        catalogue.state().guideLetter = QStringLiteral("A");
        // The stored status is seeded so the check below shows that a failure leaves it as it was.
        catalogue.state().sectionStatus(c.section) = QStringLiteral("kept");
        const CatalogueListModel::Row row{{"old"}, "1|x", 0};
        // The letter guide fills four singer models, and a failure must empty every one of them.
        if (c.section == GuideByLetter) {
            for (int i = 0; i < 4; ++i)
                catalogue.singers(i)->setRows({row});
        } else {
            catalogue.list(c.section)->setRows({row});
        }
        catalogue.fetch();
        ASSERT_TRUE(settle());

        // Exactly four signals: getting, done, the time-out text and listChanged, with no notice.
        ASSERT_EQ(events.size(), 4);
        EXPECT_EQ(events[0], "text:" + gettingText(c.section, 0));
        EXPECT_EQ(events[1], "done");
        EXPECT_EQ(events[2], QStringLiteral("text:") + QString::fromUtf8(c.timeout));
        EXPECT_EQ(events[3], "list:" + QString::number(c.section));
        if (c.section == GuideByLetter) {
            for (int i = 0; i < 4; ++i)
                EXPECT_EQ(catalogue.singers(i)->rowCount(), 0);
        } else {
            EXPECT_EQ(catalogue.list(c.section)->rowCount(), 0);
        }
        EXPECT_EQ(catalogue.state().sectionStatus(c.section), "kept");
    }
}

TEST_F(CatalogueFetch, APagePastTheLimitFailsLikeOneThatNeverCame) {
    // A well-formed page, padded past the limit of answers read whole.
    service.answer([](const httplib::Request&, httplib::Response& r) {
        // Padding of the whole limit puts the answer past it whatever the size of the page in
        // front.
        reply(r, songPage("total=\"1\" page=\"1\" pages=\"1\"", {"第一首"}) +
                     std::string(size_t(ports::kWholeAnswerLimit), ' '));
    });
    catalogue.state().currentSection = NewSongs;
    catalogue.state().newSongsPage = 1;
    catalogue.list(NewSongs)->setRows({{{"old"}, "1|x", 0}});
    catalogue.fetch();
    ASSERT_TRUE(settle());
    EXPECT_EQ(events, (QStringList{"text:　[新歌上榜] : 正在获取数据,请稍候...", "done",
                                   "text:　[新歌上榜] : 请求超时,请重试...", "list:2"}));
    EXPECT_EQ(catalogue.list(NewSongs)->rowCount(), 0);
}

TEST_F(CatalogueFetch, FailureWhileAnotherSectionIsShownWritesNoText) {
    service.answer([this](const httplib::Request&, httplib::Response& r) {
        service.hold();
        // A 404 with no body, held until the test has switched sections.
        r.status = 404;
    });
    catalogue.state().currentSection = Charts;
    catalogue.list(Charts)->setRows({{{"old"}, "1|x", 0}});
    catalogue.fetch();
    ASSERT_TRUE(fixtures::waitFor([this] { return !events.isEmpty(); }));
    catalogue.state().currentSection = Radio;
    service.release();
    ASSERT_TRUE(settle());
    // The list is still emptied and listChanged sent, but no time-out text is written for a
    // section that is not shown.
    EXPECT_EQ(events, (QStringList{"text:　[歌曲排行] : 正在获取数据,请稍候...", "done", "list:5"}));
    EXPECT_EQ(catalogue.list(Charts)->rowCount(), 0);
}

TEST_F(CatalogueFetch, NillAndEofRaiseNoticesAndKeepTheList) {
    std::string answer;
    service.answer([&answer](const httplib::Request&, httplib::Response& r) { reply(r, answer); });
    catalogue.state().currentSection = Charts;
    catalogue.list(Charts)->setRows({{{"old"}, "1|x", 0}});

    // The first "nill" a section receives: its summary is still empty, and so is the line.
    answer = " \r\nnill\r\n ";
    catalogue.fetch();
    ASSERT_TRUE(settle());
    EXPECT_EQ(events, (QStringList{"text:　[歌曲排行] : 正在获取数据,请稍候...", "done",
                                   "text:　[歌曲排行] : 正在分析数据,请稍候...", "notice:1", "text:"}));
    EXPECT_EQ(titles(Charts), QStringList{"old"});

    events.clear();
    answer = "eof";
    // eof puts back the section's stored summary and leaves chartsPage at 4 rather than stepping
    // it back.
    catalogue.state().sectionStatus(Charts) = QStringLiteral("　[歌曲排行] : 第3/3页　每页30首　共有90首");
    catalogue.state().chartsPage = 4;
    catalogue.fetch();
    ASSERT_TRUE(settle());
    EXPECT_EQ(events, (QStringList{"text:　[歌曲排行] : 正在获取数据,请稍候...", "done",
                                   "text:　[歌曲排行] : 正在分析数据,请稍候...", "notice:2",
                                   "text:　[歌曲排行] : 第3/3页　每页30首　共有90首"}));
    EXPECT_EQ(titles(Charts), QStringList{"old"});
    EXPECT_EQ(catalogue.state().chartsPage, 4);

    // Upper case is no plain word: parsed as XML, it fails, and the analysing text stays.
    events.clear();
    // Only the lower-case words are recognised, so this goes to the XML parser instead.
    answer = "NILL";
    catalogue.fetch();
    ASSERT_TRUE(settle());
    EXPECT_EQ(events, (QStringList{"text:　[歌曲排行] : 正在获取数据,请稍候...", "done",
                                   "text:　[歌曲排行] : 正在分析数据,请稍候..."}));
    EXPECT_EQ(titles(Charts), QStringList{"old"});
}

TEST_F(CatalogueFetch, SingerGuideByRegionSendsTheRegionRaw) {
    service.answer([](const httplib::Request&, httplib::Response& r) {
        // Singers are sorted by Sex into the models: this fills models 0 and 2, and model 1, which
        // holds a stale row, ends up empty.
        reply(r, gbkPage("<guide><group><s><Sex>男歌手</Sex><Singer>甲</Singer></s>"
                         "<s><Sex>乐队组合</Sex><Singer>乙</Singer></s></group></guide>"));
    });
    catalogue.singers(1)->setRows({{{"旧"}, {}, 0}});
    catalogue.state().currentSection = GuideByRegion;
    catalogue.state().guideRegion = QStringLiteral("大陆地区");
    catalogue.fetch();
    ASSERT_TRUE(settle());
    EXPECT_EQ(
        service.targets(),
        std::vector<std::string>{"/tonebrook3.0/getgeshou_diqu.php?diqu=\xB4\xF3\xC2\xBD\xB5\xD8\xC7\xF8"});
    EXPECT_EQ(events,
              (QStringList{"text:　[音乐搜索/歌手向导/分类向导] : 正在按地区获取歌手列表,请稍候...", "done",
                           "text:　[音乐搜索/歌手向导/分类向导] : 正在按地区分析歌手列表,请稍候...",
                           "list:10", "text:　[音乐搜索/歌手向导/分类向导]"}));
    EXPECT_EQ(catalogue.singers(0)->cell(0, 0), "甲");
    EXPECT_EQ(catalogue.singers(1)->rowCount(), 0);
    EXPECT_EQ(catalogue.singers(2)->cell(0, 0), "乙");
    // The region guide's summary is stored under GuideByLetter, the slot shared with the letter
    // guide.
    EXPECT_EQ(catalogue.state().sectionStatus(GuideByLetter),
              QStringLiteral("　[音乐搜索/歌手向导/分类向导]"));
}

}  // namespace
}  // namespace tb::catalogue

int main(int argc, char** argv) {
    // The application object must exist before any test, since settle() processes its queued
    // events.
    QCoreApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
