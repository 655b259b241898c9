// The catalogue on screen against the demo service running in this process, with the
// real HTTP client and the real player (null audio).

#include "app/catalogue/catalogueview.h"
#include "../shell/appdir.h"
#include "app/shell/mainwindow.h"
#include "core/catalogue/catalogue.h"
#include "core/playback/playback.h"
#include "core/playback/playstate.h"
#include "core/shell/workers.h"
#include "fixtures/demoservice.h"
#include "platform/curlhttpclient.h"
#include "platform/mpvplayer.h"

#include <gtest/gtest.h>
#include <QSignalSpy>
#include <QTest>

namespace tb::gui {
namespace {

namespace sec = catalogue;

class CatalogueViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(fixtures::pointConfigAt(dir.path(), service));
        ports.player = &player;
        ports.prompts = &prompts;
        ports.http.catalogue = &catalogueHttp;
        ports.http.reports = &reportHttp;
        ports.http.lyrics = &lyricHttp;
        ports.workers = &workers;
        window = std::make_unique<MainWindow>(dir.path(), ports);
        ASSERT_TRUE(window->created());
        window->showAtStart();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        notices = std::make_unique<QSignalSpy>(&window->notices(), &shell::Notices::due);
    }
    void TearDown() override {
        workers.shutdown();
        window.reset();
    }
    MainWindowUi& ui() { return window->ui(); }
    sec::CatalogueState& state() { return window->catalogue().state(); }
    int rows(int section) { return window->catalogue().list(section)->rowCount(); }
    // Waits until a notice has been shown and returns the codes shown since the last call.
    std::vector<int> shownNotices() {
        QTest::qWaitFor([this] { return !notices->isEmpty(); }, 10000);
        QTest::qWait(100);
        std::vector<int> codes;
        for (const auto& args : *notices)
            codes.push_back(args.at(0).toInt());
        notices->clear();
        return codes;
    }
    void doubleClickRow(QTreeView* list, int row) {
        const QModelIndex index = list->model()->index(row, list->model()->columnCount() > 1 ? 1 : 0);
        list->selectionModel()->select(index,
                                       QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        const QPoint at = list->visualRect(index).center();
        // An item view only takes a double click that follows a click on the same row.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    }

    fixtures::DemoService service;
    test::AppDir dir;
    test::RecordingPrompts prompts;
    platform::MpvPlayer player{nullptr, "null"};
    platform::CurlHttpClient catalogueHttp;
    platform::CurlHttpClient reportHttp;
    platform::CurlHttpClient lyricHttp;
    shell::Workers workers;
    MainWindowPorts ports;
    std::unique_ptr<MainWindow> window;
    std::unique_ptr<QSignalSpy> notices;
};

TEST_F(CatalogueViewTest, SectionsFetchOnceAndPage) {
    ui().xinge_b->click();
    EXPECT_EQ(ui().list_page->currentWidget(), ui().mts2);
    EXPECT_EQ(state().currentSection, sec::NewSongs);
    EXPECT_TRUE(ui().loadingp->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(rows(sec::NewSongs) > 0, 15000);
    QTRY_VERIFY(!ui().loadingp->isVisible());
    QTRY_VERIFY(ui().statusl->text().startsWith(QStringLiteral("　[新歌上榜] : 第1/")));
    EXPECT_TRUE(ui().statusl->text().contains(QStringLiteral("页　每页30首　共有")));

    // Previous on page 1: notice 3 and nothing fetched; then next asks for page 2.
    window->catalogueView().previousPage();
    EXPECT_EQ(shownNotices(), std::vector<int>{3});
    EXPECT_EQ(state().newSongsPage, 1);
    window->catalogueView().nextPage();
    EXPECT_EQ(state().newSongsPage, 2);
    QTRY_VERIFY_WITH_TIMEOUT(ui().statusl->text().startsWith(QStringLiteral("　[新歌上榜] : 第2/")), 15000);

    // Back to a filled section: its summary shows again and nothing is fetched.
    ui().paihang_b->click();
    QTRY_VERIFY_WITH_TIMEOUT(rows(sec::Charts) > 0, 15000);
    ui().xinge_b->click();
    EXPECT_FALSE(ui().loadingp->isVisible());
    EXPECT_TRUE(ui().statusl->text().startsWith(QStringLiteral("　[新歌上榜] : 第2/")));

    // Paging far past the end: "eof" gives notice 2 and the rows stay.
    const int before = rows(sec::NewSongs);
    state().newSongsPage = 99;
    window->catalogueView().nextPage();
    QTRY_VERIFY_WITH_TIMEOUT(!ui().loadingp->isVisible(), 15000);
    EXPECT_EQ(shownNotices(), std::vector<int>{2});
    EXPECT_EQ(rows(sec::NewSongs), before);
}

TEST_F(CatalogueViewTest, SearchBoxRules) {
    ui().fenlei_b->click();
    EXPECT_EQ(ui().list_page->currentWidget(), ui().mts9);
    // The untouched box clears on a press; typed text stays.
    QTest::mouseClick(ui().q, Qt::LeftButton);
    EXPECT_TRUE(ui().q->text().isEmpty());
    ui().q->setText(QStringLiteral("茉莉"));
    QTest::mouseClick(ui().q, Qt::LeftButton);
    EXPECT_EQ(ui().q->text(), QStringLiteral("茉莉"));

    // Enter in the box only moves on; Enter in the field choice searches.
    ui().q->setFocus();
    QTest::keyClick(ui().q, Qt::Key_Return);
    EXPECT_EQ(ui().list_page->currentWidget(), ui().mts9);
    QTest::keyClick(ui().q_by, Qt::Key_Return);
    EXPECT_EQ(ui().list_page->currentWidget(), ui().mts1);
    QTRY_VERIFY_WITH_TIMEOUT(rows(sec::SearchResults) > 0, 15000);
    EXPECT_TRUE(window->catalogue().list(sec::SearchResults)->cell(0, 1).contains(QStringLiteral("茉莉")));

    // The initial text is refused; the same words without the leading blank are searched.
    ui().q->setText(QStringLiteral(" 歌曲名/歌手名/专辑名"));
    ui().start_q->click();
    EXPECT_EQ(shownNotices(), std::vector<int>{0});
    ui().q->setText(QStringLiteral("歌曲名/歌手名/专辑名"));
    ui().start_q->click();
    QTRY_VERIFY_WITH_TIMEOUT(!ui().loadingp->isVisible(), 15000);
    EXPECT_EQ(shownNotices(), std::vector<int>{1}) << "searched and found nothing";
}

TEST_F(CatalogueViewTest, GuidesAndCategoriesSearch) {
    ui().fenlei_b->click();
    emit ui().region_links.at(0)->linkActivated(QStringLiteral("大陆地区"));
    EXPECT_EQ(state().currentSection, sec::GuideByRegion);
    QTRY_VERIFY_WITH_TIMEOUT(
        window->catalogue().singers(0)->rowCount() + window->catalogue().singers(1)->rowCount() > 0, 15000);
    QTreeView* list = window->catalogue().singers(0)->rowCount() > 0 ? ui().man_lv : ui().woman_lv;
    const QString singer = list->model()->index(0, 0).data().toString().trimmed();
    doubleClickRow(list, 0);
    EXPECT_EQ(state().searchKind, sec::SingerSongs);
    EXPECT_EQ(state().searchSinger, singer);
    QTRY_VERIFY_WITH_TIMEOUT(rows(sec::SearchResults) > 0, 15000);
    EXPECT_EQ(window->catalogue().list(sec::SearchResults)->cell(0, 2), singer);

    window->catalogueView().searchCategory(QStringLiteral("儿童歌曲"));
    EXPECT_EQ(state().searchKind, sec::CategorySongs);
    QTRY_VERIFY_WITH_TIMEOUT(ui().statusl->text().startsWith(QStringLiteral("　[搜索结果] : 第1/")), 15000);
}

TEST_F(CatalogueViewTest, DoubleClickPlaysASongAndAStation) {
    QSignalSpy states(&player, &ports::MediaPlayer::playStateChanged);
    ui().xinge_b->click();
    QTRY_VERIFY_WITH_TIMEOUT(rows(sec::NewSongs) > 1, 15000);
    auto* model = window->catalogue().list(sec::NewSongs);
    doubleClickRow(ui().xinge_lv, 1);
    const auto& item = window->playback().current();
    EXPECT_EQ(item.sourceList, sec::NewSongs);
    EXPECT_EQ(item.kind, QStringLiteral("0"));
    EXPECT_EQ(ui().qumuxinxi->text(), model->cell(1, 2) + u'-' + model->cell(1, 1));
    EXPECT_EQ(ui().qumuxinxi->toolTip(), ui().qumuxinxi->text());
    EXPECT_TRUE(item.url.startsWith(service.fileBase().toUtf8()));
    EXPECT_EQ(model->row(1).icon, 1);
    EXPECT_EQ(model->row(0).icon, 0);
    QTRY_VERIFY_WITH_TIMEOUT(player.playState() == playback::Playing, 20000);

    ui().diantai_b->click();
    QTRY_VERIFY_WITH_TIMEOUT(rows(sec::Radio) > 0, 15000);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    ui().diantai_lv->selectionModel()->select(
        window->catalogue().list(sec::Radio)->index(0, 1),
        QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    QApplication::sendEvent(ui().diantai_lv, &enter);
    EXPECT_EQ(window->playback().current().kind, QStringLiteral("1"));
    EXPECT_TRUE(ui().qumuxinxi->text().startsWith(QStringLiteral("网络电台-")));
    EXPECT_EQ(window->catalogue().list(sec::Radio)->row(0).icon, 0) << "stations are never marked";
    QTRY_VERIFY_WITH_TIMEOUT(player.playState() == playback::Playing && player.url().contains("radio"),
                             20000);
}

}  // namespace
}  // namespace tb::gui
