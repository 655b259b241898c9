// Keeping songs on screen: the song lists' menu puts songs into a favourites list, the
// favourites list's menu, keys and dragging change it, all through the whole program
// against the demo service, with real files in the program folder.

#include "app/catalogue/catalogueview.h"
#include "app/favourites/favouritesview.h"
#include "app/shell/mainwindow.h"
#include "base/files.h"
#include "base/gbk.h"
#include "core/catalogue/catalogue.h"
#include "core/catalogue/section.h"
#include "core/favourites/favouritecommands.h"
#include "core/favourites/favouritesstore.h"
#include "core/favourites/localimport.h"
#include "core/playback/playback.h"
#include "core/shell/workers.h"
#include "fixtures/demoservice.h"
#include "fixtures/wav.h"
#include "support/findwidget.h"
#include "support/testprogram.h"
#include "support/trywait.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

#include <filesystem>

namespace tb::gui {
namespace {

namespace sec = catalogue;
using test::named;

// Each test gets a fresh program pointed at the demo service, with its window shown and the
// favourites loaded. TearDown hides any open menus and shuts the workers down, so no menu or
// background job outlives the test.
class KeepSongsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The config is written before create() so the program is built against the demo service.
        // An ASSERT failing in SetUp stops gtest from running the test body.
        ASSERT_TRUE(fixtures::pointConfigAt(run.dir.path(), service));
        ASSERT_TRUE(run.create());
        run.window().showAtStart();
        // Waiting for exposure gives visualRect and mapToGlobal in the helpers real on-screen
        // positions to work with.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&run.window()));
        // What logging in does for the favourites.
        program().favouritesView().collectNames();
        // Names are collected before the current list loads; writeList repeats this order for
        // lists it writes itself.
        program().favouritesView().loadCurrentList();
    }
    void TearDown() override {
        // Right-clicks leave menus open, and the tests hide them only some of the time, so every
        // QMenu under the window is hidden here.
        for (QMenu* menu : run.window().findChildren<QMenu*>())
            menu->hide();
        // This runs before `run` is destroyed, so work such as a local import is stopped while the
        // program still exists.
        run.program->workers().shutdown();
    }
    Program& program() { return *run.program; }
    const QObject* root() { return &run.window(); }
    favourites::FavouritesStore& store() { return program().favourites(); }
    // The object names are the ones the window gives its widgets, used here exactly as they stand.
    QTreeView* favouritesList() { return named<QTreeView>(root(), "shoucang_lv"); }
    QString statusLine() { return named<QLabel>(root(), "statusl")->text(); }
    QAction* action(const QMenu* menu, const char* name) { return named<QAction>(menu, name); }

    // Opens a catalogue section by its button and waits for its rows.
    QTreeView* openSection(const char* button, const char* list, int section) {
        // The click switches section and starts the fetch. The wait needs more than two rows, and
        // the demo service gets up to 15 seconds. EXPECT rather than ASSERT lets the caller go on
        // and fail on its own checks.
        named<QToolButton>(root(), button)->click();
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return program().catalogue().list(section)->rowCount() > 2; }, 15000));
        return named<QTreeView>(root(), list);
    }
    // Selects `rows` of `list` and right-clicks the first of them: the menu opens.
    void rightClick(QTreeView* list, std::initializer_list<int> rows) {
        // Clearing first leaves only `rows` selected. Column 1 is indexed, but the Rows flag
        // widens each pick to the whole row.
        list->selectionModel()->clearSelection();
        for (int row : rows)
            list->selectionModel()->select(list->model()->index(row, 1),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
        // The menu is anchored at the first listed row: rows {1, 2} put the event at row 1's
        // centre. sendEvent delivers it synchronously, so the menu is already open when the call
        // returns.
        const QPoint at = list->visualRect(list->model()->index(*rows.begin(), 1)).center();
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, list->viewport()->mapToGlobal(at));
        QApplication::sendEvent(list->viewport(), &event);
    }
    // Writes list `name` with `lines` (top row first) in the list file's encoding and loads it.
    void writeList(const QString& name, const QStringList& lines) {
        // For lines {A, B} the bytes become B then A, each converted to the list encoding and
        // ended by CRLF. savedTitles undoes both steps.
        std::string bytes;
        // The file holds the bottom row first.
        for (auto line = lines.rbegin(); line != lines.rend(); ++line)
            bytes += base::toGbk(line->toStdString()) + "\r\n";
        // A fresh program folder may lack the list folder, so it is created before the file is
        // replaced.
        ASSERT_TRUE(store().folder().ensure());
        ASSERT_TRUE(base::replaceFile(store().folder().file(name), bytes));
        // Names are collected again so that a newly written list is known before switchList shows
        // it.
        program().favouritesView().collectNames();
        program().favouritesView().switchList(name);
    }
    // Takes cell 0 of each shown row, which is the title. The result is top-first, like
    // savedTitles, so the two compare directly.
    QStringList titles() {
        QStringList out;
        for (int row = 0; row < store().rows().rowCount(); ++row)
            out.append(store().rows().row(row).cells.value(0));
        return out;
    }
    // The titles as the list's file holds them, top row first.
    QStringList savedTitles(const QString& name) {
        // A missing or unreadable file yields an empty list rather than a failure.
        const auto bytes = base::readFile(store().folder().file(name));
        QStringList out;
        if (!bytes)
            return out;
        // Each line is trimmed of its CR and cut at '|', keeping the second field, so
        // "1|a|s|x|path" gives "a". prepend restores top-first order, and SkipEmptyParts drops the
        // empty piece after the last newline.
        for (const QString& line :
             QString::fromStdString(base::fromGbk(*bytes)).split(u'\n', Qt::SkipEmptyParts))
            out.prepend(line.trimmed().section(u'|', 1, 1));
        return out;
    }
    // ClearAndSelect moves the current row and also makes it the only selected one. The drag and
    // Return-key checks depend on that.
    void selectFavourite(int row) {
        favouritesList()->selectionModel()->setCurrentIndex(
            store().rows().index(row, 1), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    // Drops a drag carrying `data` at the centre of favourites row `row` (-1: below the rows).
    bool dropOn(int row, QMimeData* data) {
        // For -1 the point sits two pixels above the viewport's bottom edge, meant to lie below
        // the last row.
        QTreeView* list = favouritesList();
        const QPoint at = row < 0 ? QPoint(10, list->viewport()->height() - 2)
                                  : list->visualRect(store().rows().index(row, 1)).center();
        // Both events go straight to the viewport. The result is true only when the enter and the
        // drop were both accepted, so a refused drag shows as false.
        QDragEnterEvent enter(at, Qt::MoveAction, data, Qt::LeftButton, {});
        QApplication::sendEvent(list->viewport(), &enter);
        QDropEvent drop(QPointF(at), Qt::MoveAction, data, Qt::LeftButton, {});
        QApplication::sendEvent(list->viewport(), &drop);
        return enter.isAccepted() && drop.isAccepted();
    }

    // Members are built in declaration order, so the service exists before the program and is
    // destroyed after it.
    fixtures::DemoService service;
    test::TestProgram run;
};

TEST_F(KeepSongsTest, ANewSongRightClickedIntoAListShowsAtItsTopAndPlaysFromThere) {
    // The answer is queued before newList() asks for it, so the prompt returns this name instead
    // of waiting for input.
    run.prompts->input = QStringLiteral("老歌");
    program().favouriteCommands().newList();
    ASSERT_EQ(store().currentList(), "老歌");

    QTreeView* newSongs = openSection("xinge_b", "xinge_lv", sec::NewSongs);
    const sec::CatalogueListModel& songs = *program().catalogue().list(sec::NewSongs);
    rightClick(newSongs, {1, 2});
    // The song lists share this one context menu, which is looked up by name after the
    // right-click.
    QMenu* menu = named<QMenu>(root(), "list_pm");
    ASSERT_TRUE(menu->isVisible());
    const QMenu* keep = named<QMenu>(menu, "shoucangbiao");
    ASSERT_NE(keep, nullptr);
    EXPECT_EQ(keep->title(), "收藏选中的歌曲到");
    // One item per list, in the name list's order; only the current list's is checked.
    QStringList captions;
    for (const QAction* item : keep->actions()) {
        captions.append(item->text());
        EXPECT_EQ(item->isChecked(), item->text() == "老歌") << item->text().toStdString();
    }
    // Comparing against names() checks both the count and the order of the items.
    EXPECT_EQ(captions, store().names());
    ASSERT_TRUE(captions.contains("默认收藏夹"));

    // trigger() runs the item's action without going through the menu's event loop.
    for (QAction* item : keep->actions())
        if (item->text() == "老歌")
            item->trigger();
    // The lowest selected row shows first; the song list is left without a selection.
    EXPECT_EQ(titles().mid(0, 2), (QStringList{songs.cell(2, 1), songs.cell(1, 1)}));
    // Column 1 of the kept row is the singer, taken from column 2 of the song list; column 3 is
    // checked against a fixed string.
    EXPECT_EQ(store().rows().row(0).cells.value(1), songs.cell(2, 2));
    EXPECT_EQ(store().rows().row(0).cells.value(3), "Lyrafon");
    EXPECT_FALSE(newSongs->selectionModel()->hasSelection());
    // The file's top two titles match the shown rows, so keeping a song also saves the list.
    EXPECT_EQ(savedTitles("老歌").mid(0, 2), titles().mid(0, 2));

    // Into a list that is not shown: its file takes the song, the shown list stays.
    rightClick(newSongs, {0});
    for (QAction* item : keep->actions())
        if (item->text() == "默认收藏夹")
            item->trigger();
    EXPECT_EQ(savedTitles("默认收藏夹").value(0), songs.cell(0, 1));
    // Still 2 rows: the shown list is not reloaded with the song added to the other list.
    EXPECT_EQ(store().rows().rowCount(), 2);

    // It plays from the favourites.
    named<QToolButton>(root(), "shoucang_b")->click();
    // Return on the current favourites row starts playback. The playback records both the row's
    // entry and the favourites section as its source.
    selectFavourite(0);
    QTest::keyClick(favouritesList(), Qt::Key_Return);
    EXPECT_EQ(program().playback().current().entry, store().rows().row(0).entry);
    EXPECT_EQ(program().playback().current().sourceList, sec::Favourites);
}

// Three sections share one menu, and the captions are rebuilt from the right-clicked row each
// time. The cases show the album caption differs by one colon between sections.
TEST_F(KeepSongsTest, SongListMenuCaptionsFollowTheSectionAndTheSelectedSong) {
    const struct {
        const char* button;
        const char* list;
        int section;
        QString albumSearch;  // the album item's first piece
    } cases[] = {
        {"xinge_b", "xinge_lv", sec::NewSongs, "搜索专辑:《"},
        {"tuijian_b", "tuijian_lv", sec::Recommended, "搜索专辑《"},
        {"paihang_b", "paihang_lv", sec::Charts, "搜索专辑:《"},
    };
    QMenu* menu = named<QMenu>(root(), "list_pm");
    // The spy counts across the whole loop. Only the trigger after the loop fires it, so exactly
    // one request is expected.
    QSignalSpy downloads(&program().catalogueView(), &CatalogueView::directDownloadRequested);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.list);
        QTreeView* list = openSection(c.button, c.list, c.section);
        const sec::CatalogueListModel& songs = *program().catalogue().list(c.section);
        rightClick(list, {1});
        ASSERT_TRUE(menu->isVisible());
        const QString title = songs.cell(1, 1), singer = songs.cell(1, 2), album = songs.cell(1, 3);
        // The captions embed the right-clicked row's singer, album and title between fixed texts.
        EXPECT_EQ(action(menu, "N28")->text(), "搜索歌手:《" + singer + "》的所有歌曲");
        EXPECT_EQ(action(menu, "N32")->text(), c.albumSearch + album + "》里的所有歌曲");
        EXPECT_EQ(action(menu, "Vip1")->text(), "直接下载:《" + title + " " + singer + "》");
        EXPECT_EQ(action(menu, "free1")->text(), "免费下载:《" + title + " " + singer + "》");
        for (QAction* item : menu->actions())
            EXPECT_TRUE(item->isEnabled());

        // The comments page of this song's id.
        run.desktop->requests.clear();
        action(menu, "pinglun")->trigger();
        const QString entry = songs.row(1).entry;
        ASSERT_EQ(run.desktop->requests.size(), 1);
        // The SID is the entry up to its first '|', so an entry "77|..." must give
        // "enjoy.php?SID=77&".
        EXPECT_TRUE(
            run.desktop->requests[0].contains("enjoy.php?SID=" + entry.left(entry.indexOf(u'|')) + "&"))
            << run.desktop->requests[0].toStdString();
        // Hidden so the next section's right-click reopens it.
        menu->hide();
    }
    // By now the captions belong to row 1 of the charts list, the last case.
    action(menu, "Vip1")->trigger();
    EXPECT_EQ(downloads.size(), 1);

    // An opening without a selected row keeps the last captions.
    const QString before = action(menu, "N28")->text();
    QTreeView* charts = named<QTreeView>(root(), "paihang_lv");
    charts->selectionModel()->clearSelection();
    // With no selection the menu still opens, but the captions stay as they were. The keep submenu
    // still has one item per list.
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5),
                            charts->viewport()->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(charts->viewport(), &event);
    EXPECT_EQ(action(menu, "N28")->text(), before);
    EXPECT_EQ(named<QMenu>(menu, "shoucangbiao")->actions().size(), store().names().size());
}

// Row 1 is a service song and row 0 a local file; the service items follow the right-clicked row.
TEST_F(KeepSongsTest, TheFavouritesMenuOffersServiceItemsOnlyForServiceSongs) {
    QTemporaryDir music;
    const QString path = music.filePath("晨曲.wav");
    // A short real WAV file, so the local row points at a file that exists when open_dir reveals
    // it.
    ASSERT_TRUE(base::replaceFile(path.toStdString(), fixtures::sineWav(0.2)));
    // Lines are given top row first. The local row ends in the file's path, and the service row
    // ends in a service URL.
    writeList("默认收藏夹",
              {"0000000|晨曲|未知歌手|未知专辑|" + path, "77|星空|林夕|夜曲|vst://remotehost/music/77.wma"});
    program().favouritesView().showSection();
    QMenu* menu = named<QMenu>(root(), "shoucang_pm");
    const char* serviceItems[] = {"shoucang_download_geshou", "shoucang_download_zhuanji",
                                  "shoucang_download_vip1", "shoucang_download_free1", "shoucang_pinglun"};

    rightClick(favouritesList(), {1});
    ASSERT_TRUE(menu->isVisible());
    for (const char* name : serviceItems)
        EXPECT_TRUE(action(menu, name)->isEnabled()) << name;
    EXPECT_EQ(action(menu, "shoucang_download_geshou")->text(), "搜索歌手:《林夕》的所有歌曲");
    EXPECT_EQ(action(menu, "shoucang_download_zhuanji")->text(), "搜索专辑:《夜曲》里的所有歌曲");
    EXPECT_EQ(action(menu, "shoucang_download_vip1")->text(), "直接下载:《星空 林夕》");
    run.desktop->requests.clear();
    action(menu, "shoucang_pinglun")->trigger();
    ASSERT_EQ(run.desktop->requests.size(), 1);
    // The SID comes from the service row's id field, 77.
    EXPECT_TRUE(run.desktop->requests[0].contains("enjoy.php?SID=77&"))
        << run.desktop->requests[0].toStdString();
    menu->hide();

    // The same menu is reopened on the local row, without hiding it first.
    rightClick(favouritesList(), {0});
    for (const char* name : serviceItems)
        EXPECT_FALSE(action(menu, name)->isEnabled()) << name;
    // A local song keeps the captions of the last service song.
    EXPECT_EQ(action(menu, "shoucang_download_geshou")->text(), "搜索歌手:《林夕》的所有歌曲");
    // Items that work on any row stay enabled for a local song.
    for (const char* name : {"liebiaobofang", "remove_song", "movetotop", "open_dir", "export_shoucang"})
        EXPECT_TRUE(action(menu, name)->isEnabled()) << name;
    // The switcher lists every list, the current one checked.
    const QMenu* switcher = named<QMenu>(menu, "qiehuan_shoucang");
    ASSERT_EQ(switcher->actions().size(), store().names().size());
    for (const QAction* item : switcher->actions())
        EXPECT_EQ(item->isChecked(), item->text() == store().currentList());

    // The local song's folder shows the file.
    run.desktop->requests.clear();
    // The desktop fixture records the request as "reveal " followed by the path.
    action(menu, "open_dir")->trigger();
    EXPECT_EQ(run.desktop->requests, QStringList{"reveal " + path});
    // The singer search of a service song runs in the search results.
    menu->hide();
    // Reopened on the service row so the singer item is enabled again.
    rightClick(favouritesList(), {1});
    action(menu, "shoucang_download_geshou")->trigger();
    // Triggering switches the catalogue to search results, with the row's singer as the search.
    EXPECT_EQ(program().catalogue().state().currentSection, sec::SearchResults);
    EXPECT_EQ(program().catalogue().state().searchSinger, "林夕");
}

TEST_F(KeepSongsTest, DraggingARowWithinTheListMovesItAndSaves) {
    writeList("默认收藏夹", {"1|a|s|x|vst://remotehost/1.wma", "2|b|s|x|vst://remotehost/2.wma",
                             "3|c|s|x|vst://remotehost/3.wma", "4|d|s|x|vst://remotehost/4.wma"});
    program().favouritesView().showSection();
    FavouritesView& view = program().favouritesView();

    // The cases run in order on the same list. After the first case gives c,a,b,d, dragging row 0
    // (c) onto row 2 restores a,b,c,d.
    const struct {
        int source, target;
        QStringList after;
    } cases[] = {
        {2, 0, {"c", "a", "b", "d"}},  // third onto first: it goes first
        {0, 2, {"a", "b", "c", "d"}},  // first onto third: it goes third
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        selectFavourite(c.source);
        // dragData is taken after the selection is set, and the drop must be accepted.
        EXPECT_TRUE(dropOn(c.target, view.dragData()));
        EXPECT_EQ(titles(), c.after);
        EXPECT_EQ(savedTitles("默认收藏夹"), c.after);
        const QModelIndexList selected = favouritesList()->selectionModel()->selectedRows();
        ASSERT_EQ(selected.size(), 1);
        // The moved row ends up as the only selected row, at the target position.
        EXPECT_EQ(selected[0].row(), c.target);
    }

    // A drop below the rows, or a drag from elsewhere, changes nothing.
    selectFavourite(1);
    // This drop's result is not checked; only the unchanged rows and file below are.
    dropOn(-1, view.dragData());
    // The mime data is never handed to a QDrag, so the test owns it and deletes it itself.
    auto* foreign = new QMimeData;
    foreign->setText("c");
    EXPECT_FALSE(dropOn(0, foreign));
    delete foreign;
    // Neither drop moved anything: the rows and the file still read a, b, c, d.
    EXPECT_EQ(titles(), (QStringList{"a", "b", "c", "d"}));
    EXPECT_EQ(savedTitles("默认收藏夹"), (QStringList{"a", "b", "c", "d"}));
}

// Rows 0 and 2 (a and c) are selected together and deleted with one key press.
TEST_F(KeepSongsTest, DeleteKeyAndMenuItemsChangeTheListAndItsFile) {
    writeList("默认收藏夹", {"1|a|s|x|vst://remotehost/1.wma", "2|b|s|x|vst://remotehost/2.wma",
                             "3|c|s|x|vst://remotehost/3.wma", "4|d|s|x|vst://remotehost/4.wma"});
    program().favouritesView().showSection();
    QTreeView* list = favouritesList();
    // Focus is set so that Delete is handled as the list's own key press.
    list->setFocus();
    list->selectionModel()->select(store().rows().index(0, 1),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
    list->selectionModel()->select(store().rows().index(2, 1),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QTest::keyClick(list, Qt::Key_Delete);
    EXPECT_EQ(titles(), (QStringList{"b", "d"}));
    EXPECT_EQ(savedTitles("默认收藏夹"), (QStringList{"b", "d"}));
    // The status line is checked right after the delete and counts the 2 remaining rows.
    EXPECT_EQ(statusLine(), "　[我的收藏] : 当前收藏夹 【默认收藏夹】 共有2首");

    QMenu* menu = named<QMenu>(root(), "shoucang_pm");
    // After the delete, row 1 is d. Moving it to the top gives d, b and selects row 0.
    rightClick(list, {1});
    action(menu, "movetotop")->trigger();
    EXPECT_EQ(titles(), (QStringList{"d", "b"}));
    EXPECT_EQ(savedTitles("默认收藏夹"), (QStringList{"d", "b"}));
    EXPECT_EQ(list->selectionModel()->selectedRows().value(0).row(), 0);
}

TEST_F(KeepSongsTest, NewListsComeFromTheInputBoxAnswer) {
    program().favouritesView().showSection();
    QMenu* menu = named<QMenu>(root(), "shoucang_pm");
    QAction* newList = action(menu, "new_list");
    ASSERT_NE(newList, nullptr);
    EXPECT_EQ(newList->text(), "新建收藏夹");

    // The name has a space and double quotes, and it must survive as the list name, in the name
    // list and as a file name.
    run.prompts->input = QStringLiteral("摇滚 \"现场\"");
    newList->trigger();
    EXPECT_EQ(run.prompts->dialogCaptions.value(0), "请输入新建收藏夹名称");
    EXPECT_EQ(store().currentList(), "摇滚 \"现场\"");
    EXPECT_TRUE(store().names().contains("摇滚 \"现场\""));
    EXPECT_TRUE(std::filesystem::exists(store().folder().file("摇滚 \"现场\"")));
    EXPECT_EQ(statusLine(), "　[我的收藏] : 当前收藏夹 【摇滚 \"现场\"】 共有0首");
    // A successful creation shows no message box.
    EXPECT_TRUE(run.prompts->shown.empty());

    // Refused: a "/" in the name, a name there already in other letter case, Cancel.
    const struct {
        std::optional<QString> answer;
        QString message;
    } refused[] = {
        {QStringLiteral("a/b"), "新建收藏夹失败：收藏夹名称包含不允许字符!"},
        {QStringLiteral("摇滚 \"现场\""), "新建收藏夹失败：已经有此收藏夹!"},
        {std::nullopt, ""},
    };
    for (const auto& r : refused) {
        // Cleared each round so that `shown` holds only this trigger's messages.
        run.prompts->shown.clear();
        run.prompts->input = r.answer;
        const QStringList names = store().names();
        newList->trigger();
        // Each refusal leaves the names and the current list as they were.
        EXPECT_EQ(store().names(), names);
        EXPECT_EQ(store().currentList(), "摇滚 \"现场\"");
        // An empty expected message marks the case that must show nothing.
        if (r.message.isEmpty()) {
            EXPECT_TRUE(run.prompts->shown.empty());
        } else {
            ASSERT_EQ(run.prompts->shown.size(), 1u);
            EXPECT_EQ(run.prompts->shown[0].text, r.message);
        }
    }
    // The refused "a/b" must not have created an "a" entry inside the list folder.
    EXPECT_FALSE(std::filesystem::exists(store().folder().path() / "a"));
}

TEST_F(KeepSongsTest, LocalFilesAddedFromTheMenuArriveAtTheTopWithTheBusyPointerMeanwhile) {
    QTemporaryDir music;
    QStringList files;
    for (const char* name : {"一.wav", "二.wav"}) {
        files.append(music.filePath(QString::fromUtf8(name)));
        ASSERT_TRUE(base::replaceFile(files.back().toStdString(), fixtures::sineWav(0.2)));
    }
    writeList("默认收藏夹", {"1|a|s|x|vst://remotehost/1.wma"});
    program().favouritesView().showSection();
    QMenu* menu = named<QMenu>(root(), "shoucang_pm");
    // The chosen files are queued as the answer of the file prompt.
    run.prompts->files = files;
    QSignalSpy busy(&program().localImport(), &favourites::LocalImport::busyChanged);
    action(menu, "addlocalsong")->trigger();
    // The busy signal fires with true, and the override cursor is set before trigger() returns.
    ASSERT_FALSE(busy.isEmpty());
    EXPECT_TRUE(busy[0][0].toBool());
    EXPECT_NE(QApplication::overrideCursor(), nullptr);
    // The import finishes in the background, so the test polls up to 10 seconds for both new rows.
    TB_TRY_COMPARE(store().rows().rowCount(), 3, 10000);
    // The second chosen file ends up on top, the first below it, and the old row last.
    EXPECT_EQ(titles(), (QStringList{"二", "一", "a"}));
    // The local rows get fixed texts in the singer column and in column 3.
    EXPECT_EQ(store().rows().row(0).cells.value(1), "未知歌手");
    EXPECT_EQ(store().rows().row(0).cells.value(3), "本地硬盘");
    EXPECT_EQ(savedTitles("默认收藏夹"), titles());
    // The cursor is restored once the import ends, within 5 seconds.
    TB_TRY_COMPARE(QApplication::overrideCursor(), nullptr, 5000);
    EXPECT_EQ(statusLine(), "　[我的收藏] : 当前收藏夹 【默认收藏夹】 共有3首");
}

}  // namespace
}  // namespace tb::gui
