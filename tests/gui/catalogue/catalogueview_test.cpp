// The catalogue on screen against the demo service running in this process, with the
// real HTTP client and the real player (null audio).

#include "app/catalogue/catalogueview.h"
#include "app/shell/mainwindow.h"
#include "core/catalogue/catalogue.h"
#include "core/playback/playback.h"
#include "core/playback/playstate.h"
#include "core/shell/workers.h"
#include "fixtures/demoservice.h"
#include "support/findwidget.h"
#include "support/testprogram.h"
#include "support/trywait.h"

#include <gtest/gtest.h>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeView>
#include <tuple>

namespace tb::gui {
namespace {

namespace sec = catalogue;

// Each test gets a fresh program pointed at the demo service, with its main window shown and
// exposed before the body runs. The notices spy is made only after that, so notices from startup
// are never counted. Members are destroyed in reverse order (notices, run, then service), so the
// demo service outlives the program.
class CatalogueViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The config must name the demo service before create(), because the program is built from
        // it.
        ASSERT_TRUE(fixtures::pointConfigAt(run.dir.path(), service));
        ASSERT_TRUE(run.create());
        run.window().showAtStart();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&run.window()));
        notices = std::make_unique<QSignalSpy>(&program().notices(), &shell::Notices::due);
    }
    // The program's background workers are stopped here, while every fixture member still exists,
    // so no fetch is left running into destruction.
    void TearDown() override { run.program->workers().shutdown(); }
    Program& program() { return *run.program; }
    const QObject* root() { return &run.window(); }
    sec::CatalogueState& state() { return program().catalogue().state(); }
    // This is the row count of the model behind one catalogue section, read straight from the
    // program rather than from the view.
    int rows(int section) { return program().catalogue().list(section)->rowCount(); }
    // Waits until a notice has been shown and returns the codes shown since the last call.
    std::vector<int> shownNotices() {
        // The caller checks what came; none at all is its failure to report.
        std::ignore = QTest::qWaitFor([this] { return !notices->isEmpty(); }, 10000);
        // The short extra wait catches notices that follow right after the first one. If two came,
        // both are returned, and a check such as {3} then fails.
        QTest::qWait(100);
        std::vector<int> codes;
        // The first argument of each due signal is the notice code.
        for (const auto& args : *notices)
            codes.push_back(args.at(0).toInt());
        // Clearing the spy makes the next call report only notices that are new.
        notices->clear();
        return codes;
    }
    void doubleClickRow(QTreeView* list, int row) {
        // It targets column 1 when the model has more than one column, else column 0. The Rows
        // flag selects the whole row, as a click would.
        const QModelIndex index = list->model()->index(row, list->model()->columnCount() > 1 ? 1 : 0);
        list->selectionModel()->select(index,
                                       QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        // The centre of the cell's visual rect is in viewport coordinates, which is where the
        // mouse events below are sent.
        const QPoint at = list->visualRect(index).center();
        // An item view only takes a double click that follows a click on the same row.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    }

    fixtures::DemoService service;
    tb::test::TestProgram run;
    std::unique_ptr<QSignalSpy> notices;
};

TEST_F(CatalogueViewTest, SectionsFetchOnceAndPage) {
    // The new-songs button switches the stacked page to mts2 and starts a fetch. The loading frame
    // is visible until the rows arrive.
    tb::test::named<QToolButton>(root(), "xinge_b")->click();
    EXPECT_EQ(tb::test::named<QStackedWidget>(root(), "list_page")->currentWidget(),
              tb::test::named<QWidget>(root(), "mts2"));
    EXPECT_EQ(state().currentSection, sec::NewSongs);
    EXPECT_TRUE(tb::test::named<QFrame>(root(), "loadingp")->isVisible());
    TB_TRY_VERIFY(rows(sec::NewSongs) > 0, 15000);
    TB_TRY_VERIFY(!tb::test::named<QFrame>(root(), "loadingp")->isVisible(), 5000);
    // The status line shows the page as "第1/" followed by the page count.
    TB_TRY_VERIFY(
        tb::test::named<QLabel>(root(), "statusl")->text().startsWith(QStringLiteral("　[新歌上榜] : 第1/")),
        5000);
    EXPECT_TRUE(
        tb::test::named<QLabel>(root(), "statusl")->text().contains(QStringLiteral("页　每页30首　共有")));

    // Previous on page 1: notice 3 and nothing fetched; then next asks for page 2.
    program().catalogueView().previousPage();
    // Page 1 is the lower bound: previous gives notice 3 and leaves the page number at 1.
    EXPECT_EQ(shownNotices(), std::vector<int>{3});
    EXPECT_EQ(state().newSongsPage, 1);
    // The page number moves as soon as next is called, before the fetched rows arrive.
    program().catalogueView().nextPage();
    EXPECT_EQ(state().newSongsPage, 2);
    TB_TRY_VERIFY(
        tb::test::named<QLabel>(root(), "statusl")->text().startsWith(QStringLiteral("　[新歌上榜] : 第2/")),
        15000);

    // Back to a filled section: its summary shows again and nothing is fetched.
    tb::test::named<QToolButton>(root(), "paihang_b")->click();
    TB_TRY_VERIFY(rows(sec::Charts) > 0, 15000);
    // Returning to a section that already has rows shows no loading frame and reuses its page 2
    // summary.
    tb::test::named<QToolButton>(root(), "xinge_b")->click();
    EXPECT_FALSE(tb::test::named<QFrame>(root(), "loadingp")->isVisible());
    EXPECT_TRUE(
        tb::test::named<QLabel>(root(), "statusl")->text().startsWith(QStringLiteral("　[新歌上榜] : 第2/")));

    // Paging far past the end: "eof" gives notice 2 and the rows stay.
    const int before = rows(sec::NewSongs);
    // Setting the page field directly skips fetching every page in between.
    state().newSongsPage = 99;
    program().catalogueView().nextPage();
    TB_TRY_VERIFY(!tb::test::named<QFrame>(root(), "loadingp")->isVisible(), 15000);
    EXPECT_EQ(shownNotices(), std::vector<int>{2});
    // A page past the end leaves the rows already in the list untouched.
    EXPECT_EQ(rows(sec::NewSongs), before);
}

TEST_F(CatalogueViewTest, SearchBoxRules) {
    tb::test::named<QToolButton>(root(), "fenlei_b")->click();
    EXPECT_EQ(tb::test::named<QStackedWidget>(root(), "list_page")->currentWidget(),
              tb::test::named<QWidget>(root(), "mts9"));
    // The untouched box clears on a press; typed text stays.
    QTest::mouseClick(tb::test::named<QLineEdit>(root(), "q"), Qt::LeftButton);
    EXPECT_TRUE(tb::test::named<QLineEdit>(root(), "q")->text().isEmpty());
    tb::test::named<QLineEdit>(root(), "q")->setText(QStringLiteral("茉莉"));
    QTest::mouseClick(tb::test::named<QLineEdit>(root(), "q"), Qt::LeftButton);
    EXPECT_EQ(tb::test::named<QLineEdit>(root(), "q")->text(), QStringLiteral("茉莉"));

    // Enter in the box only moves on; Enter in the field choice searches.
    tb::test::named<QLineEdit>(root(), "q")->setFocus();
    // Return in the search box leaves the category page mts9 on show, so no search has started.
    QTest::keyClick(tb::test::named<QLineEdit>(root(), "q"), Qt::Key_Return);
    EXPECT_EQ(tb::test::named<QStackedWidget>(root(), "list_page")->currentWidget(),
              tb::test::named<QWidget>(root(), "mts9"));
    // Return on the field choice starts the search and switches to the results page mts1.
    QTest::keyClick(tb::test::named<QComboBox>(root(), "q_by"), Qt::Key_Return);
    EXPECT_EQ(tb::test::named<QStackedWidget>(root(), "list_page")->currentWidget(),
              tb::test::named<QWidget>(root(), "mts1"));
    TB_TRY_VERIFY(rows(sec::SearchResults) > 0, 15000);
    EXPECT_TRUE(program().catalogue().list(sec::SearchResults)->cell(0, 1).contains(QStringLiteral("茉莉")));

    // The initial text is refused; the same words without the leading blank are searched.
    tb::test::named<QLineEdit>(root(), "q")->setText(QStringLiteral(" 歌曲名/歌手名/专辑名"));
    tb::test::named<QPushButton>(root(), "start_q")->click();
    EXPECT_EQ(shownNotices(), std::vector<int>{0});
    tb::test::named<QLineEdit>(root(), "q")->setText(QStringLiteral("歌曲名/歌手名/专辑名"));
    tb::test::named<QPushButton>(root(), "start_q")->click();
    TB_TRY_VERIFY(!tb::test::named<QFrame>(root(), "loadingp")->isVisible(), 15000);
    // Without the blank the same words are searched. An empty result gives notice 1.
    EXPECT_EQ(shownNotices(), std::vector<int>{1}) << "searched and found nothing";
}

TEST_F(CatalogueViewTest, GuidesAndCategoriesSearch) {
    tb::test::named<QToolButton>(root(), "fenlei_b")->click();
    // The region link is activated by emitting its signal with the region text, with no click on
    // the label.
    emit tb::test::named<QLabel>(root(), "diqu1")->linkActivated(QStringLiteral("大陆地区"));
    EXPECT_EQ(state().currentSection, sec::GuideByRegion);
    TB_TRY_VERIFY(
        program().catalogue().singers(0)->rowCount() + program().catalogue().singers(1)->rowCount() > 0,
        15000);
    // The region's singers are split over two models, shown in man_lv and woman_lv. The test uses
    // whichever one got rows.
    QTreeView* list = program().catalogue().singers(0)->rowCount() > 0
                          ? tb::test::named<QTreeView>(root(), "man_lv")
                          : tb::test::named<QTreeView>(root(), "woman_lv");
    const QString singer = list->model()->index(0, 0).data().toString().trimmed();
    doubleClickRow(list, 0);
    EXPECT_EQ(state().searchKind, sec::SingerSongs);
    EXPECT_EQ(state().searchSinger, singer);
    TB_TRY_VERIFY(rows(sec::SearchResults) > 0, 15000);
    // Column 2 of the results holds the singer, so the first result must be that singer's song.
    EXPECT_EQ(program().catalogue().list(sec::SearchResults)->cell(0, 2), singer);

    // A category search is started directly. It sets the search kind and shows the results from
    // page 1.
    program().catalogueView().searchCategory(QStringLiteral("儿童歌曲"));
    EXPECT_EQ(state().searchKind, sec::CategorySongs);
    TB_TRY_VERIFY(
        tb::test::named<QLabel>(root(), "statusl")->text().startsWith(QStringLiteral("　[搜索结果] : 第1/")),
        15000);
}

TEST_F(CatalogueViewTest, DoubleClickPlaysASongAndAStation) {
    QSignalSpy states(run.player.data(), &ports::MediaPlayer::playStateChanged);
    tb::test::named<QToolButton>(root(), "xinge_b")->click();
    TB_TRY_VERIFY(rows(sec::NewSongs) > 1, 15000);
    auto* model = program().catalogue().list(sec::NewSongs);
    // Row 1 is double-clicked rather than row 0, so the icon checks can tell the marked row from
    // its unmarked neighbour.
    doubleClickRow(tb::test::named<QTreeView>(root(), "xinge_lv"), 1);
    const auto& item = program().playback().current();
    EXPECT_EQ(item.sourceList, sec::NewSongs);
    EXPECT_EQ(item.kind, catalogue::ItemKind::Song);
    EXPECT_EQ(tb::test::named<QLabel>(root(), "qumuxinxi")->text(),
              model->cell(1, 2) + u'-' + model->cell(1, 1));
    EXPECT_EQ(tb::test::named<QLabel>(root(), "qumuxinxi")->toolTip(),
              tb::test::named<QLabel>(root(), "qumuxinxi")->text());
    EXPECT_TRUE(item.url.startsWith(service.fileBase().toUtf8()));
    EXPECT_EQ(model->row(1).icon, 1);
    EXPECT_EQ(model->row(0).icon, 0);
    // The player uses null audio, yet it still reaches Playing once the demo file is opened.
    TB_TRY_VERIFY(run.player->playState() == playback::PlayState::Playing, 20000);

    tb::test::named<QToolButton>(root(), "diantai_b")->click();
    TB_TRY_VERIFY(rows(sec::Radio) > 0, 15000);
    // Return is sent straight to the radio list while row 0 is selected, so the station plays as
    // it would from the keyboard.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    tb::test::named<QTreeView>(root(), "diantai_lv")
        ->selectionModel()
        ->select(program().catalogue().list(sec::Radio)->index(0, 1),
                 QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    QApplication::sendEvent(tb::test::named<QTreeView>(root(), "diantai_lv"), &enter);
    EXPECT_EQ(program().playback().current().kind, catalogue::ItemKind::Station);
    EXPECT_TRUE(tb::test::named<QLabel>(root(), "qumuxinxi")->text().startsWith(QStringLiteral("网络电台-")));
    // Even while playing, the station's row icon stays 0.
    EXPECT_EQ(program().catalogue().list(sec::Radio)->row(0).icon, 0) << "stations are never marked";
    TB_TRY_VERIFY(
        run.player->playState() == playback::PlayState::Playing && run.player->url().contains("radio"),
        20000);
}

// "立即播放" of the song lists' menu: the mark leaves all four song lists, and the selected
// row of the list on show plays and is marked; with another section on show nothing plays.
TEST_F(CatalogueViewTest, PlayNowClearsTheMarkInEverySongListAndPlaysTheSelectedRow) {
    const struct {
        const char* button;
        const char* list;
        int section;
    } lists[] = {
        {"xinge_b", "xinge_lv", sec::NewSongs},
        {"tuijian_b", "tuijian_lv", sec::Recommended},
        {"paihang_b", "paihang_lv", sec::Charts},
    };
    // A mark in each list, from a double click there.
    for (const auto& l : lists) {
        tb::test::named<QToolButton>(root(), l.button)->click();
        // Each list needs more than two rows, because row 2 of the charts is selected later.
        TB_TRY_VERIFY(rows(l.section) > 2, 15000);
        // Each list gets a mark on row 1 from its own double click, so the menu item below has
        // marks to clear.
        doubleClickRow(tb::test::named<QTreeView>(root(), l.list), 1);
        ASSERT_EQ(program().catalogue().list(l.section)->row(1).icon, 1) << l.list;
    }
    QAction* playNow = tb::test::named<QAction>(root(), "maing_listplay");
    ASSERT_NE(playNow, nullptr);

    // The charts are on show: their row 2 plays, every other mark is gone.
    QTreeView* charts = tb::test::named<QTreeView>(root(), "paihang_lv");
    charts->selectionModel()->select(charts->model()->index(2, 1),
                                     QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    playNow->trigger();
    const auto* chartRows = program().catalogue().list(sec::Charts);
    EXPECT_EQ(program().playback().current().sourceList, sec::Charts);
    EXPECT_EQ(program().playback().current().entry, chartRows->row(2).entry);
    // After play-now, the only marked row left in these lists is the one that started playing, row
    // 2 of the charts.
    for (const auto& l : lists) {
        const auto* model = program().catalogue().list(l.section);
        for (int r = 0; r < model->rowCount(); ++r)
            EXPECT_EQ(model->row(r).icon, l.section == sec::Charts && r == 2 ? 1 : 0)
                << l.list << " row " << r;
    }

    // The radio on show: the song lists lose their mark, and the item playing stays.
    tb::test::named<QToolButton>(root(), "diantai_b")->click();
    // With the radio on show there is no song row to play. The marks are cleared, and the current
    // item stays the chart song.
    playNow->trigger();
    EXPECT_EQ(chartRows->row(2).icon, 0);
    EXPECT_EQ(program().playback().current().sourceList, sec::Charts);
    EXPECT_EQ(program().playback().current().entry, chartRows->row(2).entry);
}

// "搜索此歌手的所有歌曲" and "搜索此专辑里的所有歌曲" search the selected song's singer and
// album: the search results then hold that singer's or that album's songs.
TEST_F(CatalogueViewTest, SingerAndAlbumItemsSearchTheSelectedSong) {
    tb::test::named<QToolButton>(root(), "xinge_b")->click();
    TB_TRY_VERIFY(rows(sec::NewSongs) > 0, 15000);
    const auto* songs = program().catalogue().list(sec::NewSongs);
    const auto* results = program().catalogue().list(sec::SearchResults);
    QTreeView* newSongs = tb::test::named<QTreeView>(root(), "xinge_lv");
    const struct {
        const char* item;
        int cell;  // 2 "歌手名称", 3 "专辑名称"
    } items[] = {{"N28", 2}, {"N32", 3}};
    for (const auto& c : items) {
        SCOPED_TRACE(c.item);
        // The button is clicked again on each pass because the previous search switched the view
        // to the results page.
        tb::test::named<QToolButton>(root(), "xinge_b")->click();
        newSongs->selectionModel()->select(newSongs->model()->index(0, 1),
                                           QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        // The wanted value is read before the trigger, from row 0 of the new songs, the row
        // selected above.
        const QString wanted = songs->cell(0, c.cell);
        ASSERT_FALSE(wanted.isEmpty());
        tb::test::named<QAction>(root(), c.item)->trigger();
        EXPECT_EQ(state().currentSection, sec::SearchResults);
        EXPECT_EQ(tb::test::named<QStackedWidget>(root(), "list_page")->currentWidget(),
                  tb::test::named<QWidget>(root(), "mts1"));
        TB_TRY_VERIFY(!tb::test::named<QFrame>(root(), "loadingp")->isVisible(), 15000);
        ASSERT_GT(results->rowCount(), 0);
        // Every result must carry that same singer or album in the compared column.
        for (int r = 0; r < results->rowCount(); ++r)
            EXPECT_EQ(results->cell(r, c.cell), wanted) << "row " << r;
        bool found = false;
        // The selected song itself must be among the results, matched by its entry string.
        for (int r = 0; r < results->rowCount(); ++r)
            found = found || results->row(r).entry == songs->row(0).entry;
        EXPECT_TRUE(found) << "the selected song is among them";
    }
}

}  // namespace
}  // namespace tb::gui
