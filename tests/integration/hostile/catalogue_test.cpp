// The catalogue fetch meets every fault: the list empties with the time-out text, or a
// page that arrived whole shows, and nothing the server does runs the client out of memory.

#include "hostilefixture.h"

#include "base/gbk.h"
#include "core/catalogue/catalogue.h"
#include "fixtures/waitfor.h"

namespace tb::hostile {
namespace {

using catalogue::Catalogue;

std::string songPage() {
    return "<?xml version=\"1.0\" encoding=\"GBK\"?>\r\n<list><page total=\"2\" page=\"1\" pages=\"1\">"
           "<song><ID>1</ID><Title>第一首</Title><Author>歌手</Author><Zhuanji>专辑</Zhuanji><View>5</View>"
           "<Shijian>2007</Shijian><Url>m/1.wma</Url></song>"
           "<song><ID>2</ID><Title>第二首</Title><Author>歌手</Author><Zhuanji>专辑</Zhuanji><View>5</View>"
           "<Shijian>2007</Shijian><Url>m/2.wma</Url></song></page></list>";
}

const QString kGetting = QStringLiteral("text:　[新歌上榜] : 正在获取数据,请稍候...");
const QString kAnalysing = QStringLiteral("text:　[新歌上榜] : 正在分析数据,请稍候...");
const QString kTimeout = QStringLiteral("text:　[新歌上榜] : 请求超时,请重试...");
const QString kSummary = QStringLiteral("text:　[新歌上榜] : 第1/1页　每页30首　共有2首");

struct CatalogueCase {
    Fault fault;
    QStringList events;  // what the catalogue signals, in order
    int rows;            // rows in the new-songs list afterwards
    bool titlesAsSent;   // the rows' titles are the page's own
};

class CatalogueFaults : public HostileTest, public testing::WithParamInterface<CatalogueCase> {
protected:
    CatalogueFaults() {
        catalogue.setServiceBase(QString::fromStdString(server.base()) + QStringLiteral("tonebrook3.0/"));
        QObject::connect(&catalogue, &Catalogue::statusText,
                         [this](const QString& t) { events << "text:" + t; });
        QObject::connect(&catalogue, &Catalogue::loadingDone, [this] { events << "done"; });
        QObject::connect(&catalogue, &Catalogue::listChanged,
                         [this](int section) { events << "list:" + QString::number(section); });
    }

    Catalogue catalogue{http, workers, [] { return catalogue::FetchInputs{{}, 0, QStringLiteral("30")}; }};
    QStringList events;
};

TEST_P(CatalogueFaults, EmptiesTheListWithTheTimeoutTextOrShowsAWholePage) {
    const CatalogueCase& c = GetParam();
    server.setFault(c.fault);
    // The page as the service would send it; the wrong-charset server sends it as UTF-8.
    server.setBody(c.fault == Fault::WrongCharset ? songPage() : base::toGbk(songPage()), "text/xml");
    catalogue.state().currentSection = catalogue::NewSongs;
    catalogue.state().newSongsPage = 1;
    catalogue.list(catalogue::NewSongs)->setRows({{{"old"}, "1|x", 0}});

    ASSERT_TRUE(run([this] { catalogue.fetch(); }));
    expectUiRan();
    EXPECT_EQ(events, c.events);
    const auto* list = catalogue.list(catalogue::NewSongs);
    ASSERT_EQ(list->rowCount(), c.rows);
    if (c.rows > 0) {
        EXPECT_EQ(list->cell(0, 1) == QStringLiteral("第一首"), c.titlesAsSent)
            << list->cell(0, 1).toStdString();
    }
    EXPECT_LT(server.bodyBytesSent(), kSentBound);
}

const QStringList kFailed{kGetting, "done", kTimeout, "list:2"};
const QStringList kShown{kGetting, "done", kAnalysing, "list:2", kSummary};

INSTANTIATE_TEST_SUITE_P(EachFault, CatalogueFaults,
                         testing::Values(CatalogueCase{Fault::Reset, kFailed, 0, false},
                                         CatalogueCase{Fault::ServerError, kFailed, 0, false},
                                         CatalogueCase{Fault::EndlessError, kFailed, 0, false},
                                         CatalogueCase{Fault::Stall, kFailed, 0, false},
                                         CatalogueCase{Fault::Garbage, kFailed, 0, false},
                                         // Shown as GBK would read it: garbled, but whole and in place.
                                         CatalogueCase{Fault::WrongCharset, kShown, 2, false},
                                         CatalogueCase{Fault::Endless, kFailed, 0, false},
                                         CatalogueCase{Fault::BodyToHead, kShown, 2, true},
                                         CatalogueCase{Fault::Trickle, kFailed, 0, false}),
                         [](const testing::TestParamInfo<CatalogueCase>& info) {
                             return faultName(info.param.fault);
                         });

TEST(ProgramEnd, StopsAStalledFetchAtOnce) {
    // A client that would wait an hour on the stalled server: only the stop ends it.
    fixtures::HostileServer server;
    server.setFault(Fault::Stall);
    platform::CurlHttpClient patient{patientOptions()};
    shell::Workers workers;
    Catalogue catalogue{patient, workers, [] { return catalogue::FetchInputs{{}, 0, QStringLiteral("30")}; }};
    catalogue.setServiceBase(QString::fromStdString(server.base()));
    catalogue.state().currentSection = catalogue::NewSongs;
    catalogue.state().newSongsPage = 1;
    catalogue.fetch();
    ASSERT_TRUE(fixtures::waitFor([&] { return server.requests() == 1; }));
    workers.shutdown();
    EXPECT_EQ(workers.running(), 0);
}

}  // namespace
}  // namespace tb::hostile
