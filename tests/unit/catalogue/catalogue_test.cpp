// The fetch controller where the network side must misbehave on purpose: a transfer that
// ignores its abort, and a catalogue that goes while its worker still waits. The ordinary
// paths run against a real server in the integration tests.

#include "core/catalogue/catalogue.h"

#include "base/gbk.h"
#include "core/ports/httpclient.h"
#include "core/shell/workers.h"
#include "fixtures/waitfor.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

namespace tb::catalogue {
namespace {

// Holds every request until the test answers it.
class GatedHttp : public ports::HttpClient {
public:
    // With honourStop false, send keeps waiting after its stop is requested, like a transfer that
    // ignores its abort.
    explicit GatedHttp(bool honourStop)
        : honourStop_(honourStop) {}

    // Requests are numbered in arrival order, matching their index in urls_. Each call waits until
    // answer() stores a reply under its number. When it honours the stop and wakes without a
    // reply, it returns an aborted response.
    ports::HttpResponse send(const ports::HttpRequest& request, std::stop_token stop) override {
        std::unique_lock lock(mutex_);
        const size_t me = urls_.size();
        urls_.push_back(request.url);
        const auto answered = [&] { return replies_.count(me) != 0; };
        if (honourStop_)
            changed_.wait(lock, stop, answered);
        else
            changed_.wait(lock, answered);
        ports::HttpResponse response;
        if (!answered()) {
            response.aborted = true;
            return response;
        }
        response.ok = true;
        response.status = 200;
        response.body = replies_[me];
        return response;
    }
    void setProxy(const ports::HttpProxy&) override {}
    ports::HttpProxy proxy() const override { return {}; }

    // notify_all wakes every waiting send; each one checks only its own number.
    void answer(size_t request, std::string body) {
        std::lock_guard lock(mutex_);
        replies_[request] = std::move(body);
        changed_.notify_all();
    }
    std::vector<std::string> urls() const {
        std::lock_guard lock(mutex_);
        return urls_;
    }

private:
    const bool honourStop_;
    mutable std::mutex mutex_;
    std::condition_variable_any changed_;
    std::vector<std::string> urls_;
    std::map<size_t, std::string> replies_;
};

class CatalogueFetch : public testing::Test {
protected:
    // argc_ and argv_ are declared before app_ so they are initialised first and outlive the
    // application that holds them.
    int argc_ = 1;
    char name_[8] = "test";
    char* argv_[2] = {name_, nullptr};
    QCoreApplication app_{argc_, argv_};

    // fixtures::waitFor, then one more turn for what the last hand-over queued.
    static bool waitFor(const std::function<bool()>& done) {
        if (!fixtures::waitFor(done))
            return false;
        QCoreApplication::processEvents();
        return true;
    }
};

std::string page(const char* title) {
    return base::toGbk(
        std::string(
            "<?xml version=\"1.0\" encoding=\"GBK\"?><r><p a=\"1\" b=\"1\" c=\"1\"><i><ID>1</ID><Title>") +
        title + "</Title><Url>u</Url></i></p></r>");
}

TEST_F(CatalogueFetch, OlderAnswerArrivingLastIsDroppedEvenWhenItsTransferIgnoresTheAbort) {
    GatedHttp http(false);
    shell::Workers workers;
    // The page size "30" becomes n=30 in the request URLs.
    Catalogue catalogue(http, workers, [] { return FetchInputs{{}, 0, QStringLiteral("30")}; });
    catalogue.setServiceBase(QStringLiteral("http://h/"));
    QStringList texts;
    int done = 0;
    QObject::connect(&catalogue, &Catalogue::statusText, [&](const QString& t) { texts << t; });
    QObject::connect(&catalogue, &Catalogue::loadingDone, [&] { ++done; });

    catalogue.state().currentSection = NewSongs;
    catalogue.state().newSongsPage = 1;
    catalogue.fetch();
    // Waiting for the first status text before changing the page keeps the two fetches in order.
    ASSERT_TRUE(waitFor([&] { return http.urls().size() == 1 && !texts.isEmpty(); }));
    catalogue.state().newSongsPage = 2;
    catalogue.fetch();
    ASSERT_TRUE(waitFor([&] { return http.urls().size() == 2; }));
    EXPECT_EQ(http.urls()[0], "http://h/get_xinge.php?p=1&n=30");
    EXPECT_EQ(http.urls()[1], "http://h/get_xinge.php?p=2&n=30");

    // The newer request is answered first and fills the list. The older answer then arrives, and
    // it must be dropped.
    http.answer(1, page("新"));
    ASSERT_TRUE(waitFor([&] { return catalogue.list(NewSongs)->rowCount() == 1; }));
    http.answer(0, page("旧"));
    // The test waits for every worker to end, so the old answer has been fully handled before the
    // checks run.
    ASSERT_TRUE(waitFor([&] { return workers.running() == 0; }));

    ASSERT_EQ(catalogue.list(NewSongs)->rowCount(), 1);
    EXPECT_EQ(catalogue.list(NewSongs)->cell(0, 1), "新");
    EXPECT_EQ(done, 1);
    // Each fetch sends one "getting" text. Only the newer answer produces the analysing and
    // summary texts and the single loadingDone.
    EXPECT_EQ(texts, (QStringList{QStringLiteral("　[新歌上榜] : 正在获取数据,请稍候..."),
                                  QStringLiteral("　[新歌上榜] : 正在获取数据,请稍候..."),
                                  QStringLiteral("　[新歌上榜] : 正在分析数据,请稍候..."),
                                  QStringLiteral("　[新歌上榜] : 第1/1页　每页30首　共有1首")}));
}

TEST_F(CatalogueFetch, SearchOfNoKindSendsNothingAndEmptiesTheResults) {
    GatedHttp http(true);
    shell::Workers workers;
    int inputsRead = 0;
    Catalogue catalogue(http, workers, [&] {
        ++inputsRead;
        return FetchInputs{};
    });
    // A row put in beforehand shows that the fetch empties the list.
    catalogue.list(SearchResults)->setRows({{{"x"}, "1|u", 0}});
    QStringList texts;
    int done = 0;
    QList<int> changed;
    QObject::connect(&catalogue, &Catalogue::statusText, [&](const QString& t) { texts << t; });
    QObject::connect(&catalogue, &Catalogue::loadingDone, [&] { ++done; });
    QObject::connect(&catalogue, &Catalogue::listChanged, [&](int s) { changed << s; });

    catalogue.state().currentSection = SearchResults;
    catalogue.fetch();
    ASSERT_TRUE(waitFor([&] { return done == 1; }));
    EXPECT_EQ(catalogue.list(SearchResults)->rowCount(), 0);
    EXPECT_EQ(changed, QList<int>{SearchResults});
    EXPECT_TRUE(texts.isEmpty());
    EXPECT_TRUE(http.urls().empty());
    EXPECT_EQ(inputsRead, 1);

    // Sections without a request do nothing at all.
    for (int section : {int(NoSection), int(Downloads), int(Favourites), 11}) {
        catalogue.state().currentSection = section;
        catalogue.fetch();
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(done, 1);
    EXPECT_EQ(inputsRead, 1);
}

// Counts the queued calls the event loop delivers, to any object.
class QueuedCalls : public QObject {
public:
    // Filtering on the application instance sees the events sent to every object.
    QueuedCalls() { QCoreApplication::instance()->installEventFilter(this); }
    ~QueuedCalls() override { QCoreApplication::instance()->removeEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        // Queued signal and slot calls arrive as MetaCall events.
        count += event->type() == QEvent::MetaCall;
        return false;
    }
};

TEST_F(CatalogueFetch, CatalogueMayGoWhileItsWorkerWaits) {
    GatedHttp http(false);
    shell::Workers workers;
    auto catalogue = std::make_unique<Catalogue>(http, workers, [] { return FetchInputs{}; });
    QStringList texts;
    QObject::connect(catalogue.get(), &Catalogue::statusText, [&](const QString& t) { texts << t; });
    QueuedCalls calls;
    catalogue->state().currentSection = Charts;
    catalogue->fetch();
    ASSERT_TRUE(waitFor([&] { return http.urls().size() == 1 && !texts.isEmpty(); }));
    // The getting text came through a queued call: the counter sees hand-overs.
    ASSERT_GT(calls.count, 0);
    // The catalogue is destroyed while its worker is still blocked in send.
    catalogue.reset();
    calls.count = 0;
    // The answer arrives for a catalogue that is gone: the worker ends and hands nothing over.
    http.answer(0, page("x"));
    ASSERT_TRUE(waitFor([&] { return workers.running() == 0; }));
    workers.shutdown();
    // Runs anything queued during shutdown, so a hand-over sent after the catalogue was destroyed
    // would be counted.
    QCoreApplication::processEvents();
    EXPECT_EQ(calls.count, 0);
}

}  // namespace
}  // namespace tb::catalogue
