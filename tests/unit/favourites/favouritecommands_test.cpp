// The favourites commands against real list files in a temporary program folder; only
// the user's answers to the boxes and the file manager are stood in for.

#include "core/favourites/favouritecommands.h"

#include "base/files.h"
#include "base/gbk.h"
#include "core/catalogue/section.h"
#include "core/config/configdocument.h"
#include "core/config/configkeys.h"
#include "core/downloads/taskdata.h"
#include "core/favourites/favouritemenu.h"
#include "core/favourites/favouritesstore.h"
#include "core/favourites/listfile.h"
#include "core/playback/songentry.h"
#include "core/ports/desktop.h"
#include "core/ports/prompts.h"
#include "core/shell/workers.h"

#include <QItemSelectionModel>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <ostream>

// Prints QString values as quoted UTF-8 when an expectation fails.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace tb::favourites {
namespace {

namespace fs = std::filesystem;
using catalogue::CatalogueListModel;
using Icon = ports::Prompts::Icon;
using Buttons = ports::Prompts::Buttons;
using Answer = ports::Prompts::Answer;

// Answers for the user, in turn, and keeps what was shown and asked.
class ScriptedPrompts : public ports::Prompts {
public:
    // One box as it was shown, so tests can check its text, caption, icon and buttons.
    struct Shown {
        QString text;
        QString caption;
        Icon icon;
        Buttons buttons;
    };
    // Records the box and returns the next queued answer, or Ok once the queue is empty. Boxes
    // that only inform need no answer set up.
    Answer message(const QString& text, const QString& caption, Icon icon, Buttons buttons) override {
        shown.push_back({text, caption, icon, buttons});
        if (answers.empty())
            return Answer::Ok;
        const Answer a = answers.front();
        answers.pop_front();
        return a;
    }
    // Records the caption and expects no prompt and no initial text. It returns typed as it is, so
    // tests can give std::nullopt or an empty string as the answer.
    std::optional<QString> inputText(const QString& caption, const QString& prompt,
                                     const QString& initial) override {
        asked.push_back(caption);
        // EXPECT rather than ASSERT, since a fatal check cannot stop a function that returns a
        // value.
        EXPECT_TRUE(prompt.isEmpty());
        EXPECT_TRUE(initial.isEmpty());
        return typed;
    }
    // Both file dialogs return file; an empty file is how the tests cancel them.
    QString saveFileName(const QString& caption, const QString&) override {
        asked.push_back(caption);
        return file;
    }
    QString openFileName(const QString& caption, const QString&) override {
        asked.push_back(caption);
        return file;
    }
    // shown and asked grow for the whole test, so tests clear shown when they count boxes for each
    // case.
    std::vector<Shown> shown;
    // Answers are used front first, one per message call.
    std::deque<Answer> answers;
    std::vector<QString> asked;
    std::optional<QString> typed;
    QString file;
};

// Keeps the files it was asked to show; the real one is tested against a D-Bus service.
class RecordingDesktop : public ports::Desktop {
public:
    // Reports success without doing anything; only revealFile records its path.
    bool openAddress(const QString&) override { return true; }
    bool revealFile(const QString& path) override {
        revealed.push_back(path);
        return true;
    }
    bool startProgram(const QString&, const QStringList&) override { return true; }
    std::vector<QString> revealed;
};

// A row as the service gives it. Title, singer and album each carry n, the fourth cell names the
// source, and the entry is n followed by the host marker and music/n.wma.
Row serviceRow(const QString& n) {
    return {{"歌" + n, "手" + n, "辑" + n, "Lyrafon"}, n + "vst://remotehost/music/" + n + ".wma", 0};
}

// Each test gets a fresh temporary program folder with a copy of the shipped Config.xml and an
// empty default list. Members are built in the order they are declared: dir comes before appDir,
// which reads its path, and commands after the store, prompts, desktop and workers it takes.
class FavouriteCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The copy lets tests save the config without touching the shipped file.
        fs::copy_file(fs::path(TONEBROOK_SOURCE_DIR) / "dist" / "Config.xml", appDir / "Config.xml");
        ASSERT_TRUE(config.load(appDir / "Config.xml"));
        // The store starts on the default list with whatever its file holds, which here is no file
        // at all.
        store.setCurrentList("默认收藏夹");
        store.collectNames();
        store.load({});
    }

    // "<missing>" differs from "", an existing empty file, so tests can tell a list with no file
    // from an emptied one.
    std::string fileOf(const QString& list) const {
        return base::readFile(appDir / "Mls" / (list.toStdString() + ".Mls")).value_or("<missing>");
    }
    // List files are GBK, so expected contents are written in UTF-8 and converted.
    std::string gbk(const char* utf8) const { return base::toGbk(utf8); }
    void writeList(const QString& list, const char* utf8) {
        // Makes Mls first, since a test may have removed it or no list may have been saved yet.
        fs::create_directories(appDir / "Mls");
        ASSERT_TRUE(base::replaceFile(appDir / "Mls" / (list.toStdString() + ".Mls"), gbk(utf8)));
    }
    // Titles are the first cell of each row, top row first.
    std::vector<QString> titles() const {
        std::vector<QString> out;
        for (int i = 0; i < store.rows().rowCount(); ++i)
            out.push_back(store.rows().row(i).cells.value(0));
        return out;
    }
    QString savedIndex() const {
        config::ConfigDocument saved;
        // Reads Config.xml afresh from disk, so it shows what was saved rather than the store's
        // config in memory; an unreadable file gives an empty name.
        return saved.load(appDir / "Config.xml") ? saved.read(config::Key::CurrentList) : QString();
    }
    // A song list of `n` rows "t0" … with data "id|music/i.wma".
    void fillSongs(int n) {
        // Each row has five cells, as the song columns take, and its data is the id, a bar, then
        // the address, the form addSelectedSongs reads.
        std::vector<Row> rows;
        for (int i = 0; i < n; ++i) {
            const QString s = QString::number(i);
            rows.push_back(
                {{"t" + s, "s" + s, "a" + s, "99", "2008-01-01"}, "id" + s + "|music/" + s + ".wma", 0});
        }
        songs.setRows(std::move(rows));
    }
    void select(std::initializer_list<int> rows) {
        // Adds whole rows to the selection and keeps earlier ones; the order given does not
        // matter, as the first test shows.
        for (const int r : rows)
            selection.select(songs.index(r, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    void setRows(std::initializer_list<const char*> names) {
        std::vector<Row> rows;
        for (const char* n : names)
            rows.push_back(serviceRow(n));
        // Replaces the current list's rows and saves them, so the list file matches the rows
        // before the command under test runs.
        store.rows().setRows(std::move(rows));
        ASSERT_TRUE(store.save());
    }

    // Runs an import that `start` begins to its end: its result.
    FavouriteCommands::ImportResult runImport(const std::function<void()>& start) {
        // The spy exists before start runs, so a result sent before start returns is still caught.
        // Only when nothing has come yet does it wait, for at most 30 seconds.
        QSignalSpy finished(&commands, &FavouriteCommands::importFinished);
        start();
        if (finished.isEmpty() && !finished.wait(30000)) {
            ADD_FAILURE() << "the import did not end";
            return FavouriteCommands::ImportResult::Unreadable;
        }
        EXPECT_EQ(finished.count(), 1);
        // The result is the signal's second argument.
        return finished.takeFirst().at(1).value<FavouriteCommands::ImportResult>();
    }

    QTemporaryDir dir;
    fs::path appDir{dir.path().toStdString()};
    config::ConfigDocument config;
    shell::Workers workers;
    FavouritesStore store{appDir, config};
    ScriptedPrompts prompts;
    RecordingDesktop desktop;
    QString playing;
    // playing is read through the lambda at each call, so its value when the command runs is what
    // counts.
    FavouriteCommands commands{store, prompts, desktop, workers, [this] { return playing; }};
    CatalogueListModel songs{CatalogueListModel::songColumns()};
    // The selection model watches songs, so it must be declared after it.
    QItemSelectionModel selection{&songs};
};

TEST_F(FavouriteCommandsTest, AddingSelectedSongsPutsThemAtTheTopLowestFirstAndDeselects) {
    // The list's file starts with one older song and is loaded again, so the store shows it.
    writeList("默认收藏夹", "old|旧|人|辑|vst://remotehost/old.wma\r\n");
    store.load({});
    fillSongs(5);
    // The rows are selected out of order. They are taken lowest first and each is put at the top,
    // so the top three end as t4, t2, t1.
    select({4, 1, 2});
    QSignalSpy section(&commands, &FavouriteCommands::sectionStatusChanged);
    QSignalSpy status(&commands, &FavouriteCommands::statusRefreshed);

    ASSERT_TRUE(commands.addSelectedSongs(catalogue::NewSongs, "默认收藏夹", songs, selection));
    // A successful add clears the selection.
    EXPECT_FALSE(selection.hasSelection());
    EXPECT_EQ(titles(), (std::vector<QString>{"t4", "t2", "t1", "旧"}));
    // The file holds the last row first, so the new songs follow the old line in ascending order.
    // Each line is id, title, singer, album, then the host marker and the address from the song's
    // data.
    EXPECT_EQ(fileOf("默认收藏夹"), gbk("old|旧|人|辑|vst://remotehost/old.wma\r\n"
                                        "id1|t1|s1|a1|vst://remotehost/music/1.wma\r\n"
                                        "id2|t2|s2|a2|vst://remotehost/music/2.wma\r\n"
                                        "id4|t4|s4|a4|vst://remotehost/music/4.wma\r\n"));
    EXPECT_EQ(store.rows().row(0).cells.value(3), "Lyrafon");
    // The entry joins the id and the address, with the marker before the address and no bar.
    EXPECT_EQ(store.rows().row(0).entry, "id4vst://remotehost/music/4.wma");
    // Only the section's text is refreshed; the status line stays.
    ASSERT_EQ(section.count(), 1);
    // The count of 4 includes the older song.
    EXPECT_EQ(section.at(0).at(0).toString(), "　[我的收藏] : 当前收藏夹 【默认收藏夹】 共有4首");
    EXPECT_EQ(status.count(), 0);

    // No duplicate check: the same song again makes a second row.
    select({4});
    // A song from the charts is taken like one from the new songs.
    ASSERT_TRUE(commands.addSelectedSongs(catalogue::Charts, "默认收藏夹", songs, selection));
    EXPECT_EQ(titles(), (std::vector<QString>{"t4", "t4", "t2", "t1", "旧"}));
}

TEST_F(FavouriteCommandsTest, AddingToAnotherListLeavesTheCurrentOneAlone) {
    fillSongs(3);
    // With Mls removed, the add must make both the folder and the file.
    fs::remove_all(appDir / "Mls");
    QSignalSpy section(&commands, &FavouriteCommands::sectionStatusChanged);
    select({0});
    ASSERT_TRUE(commands.addSelectedSongs(catalogue::SearchResults, "老歌", songs, selection));
    EXPECT_EQ(fileOf("老歌"), gbk("id0|t0|s0|a0|vst://remotehost/music/0.wma\r\n"));
    // The target is not the current list, so no section text is sent and the store's rows stay
    // empty.
    EXPECT_EQ(section.count(), 0);
    EXPECT_EQ(store.rows().rowCount(), 0);

    // A file without its last line end is continued on a new line.
    writeList("缺行尾", "x|y|z|w|vst://remotehost/v");
    select({1});
    // This file lacks a final CRLF, so a line end is written first and the old last line is not
    // run on.
    ASSERT_TRUE(commands.addSelectedSongs(catalogue::Recommended, "缺行尾", songs, selection));
    EXPECT_EQ(fileOf("缺行尾"),
              gbk("x|y|z|w|vst://remotehost/v\r\nid1|t1|s1|a1|vst://remotehost/music/1.wma\r\n"));
}

// Texts of the service may hold line breaks, "|" and other control characters: each song
// still makes one row, which reads back as it was made.
TEST_F(FavouriteCommandsTest, EachSongKeptIsOneRowWhateverItsTextsHold) {
    // The third song's data has a leading blank, a CRLF and extra bars inside its address. Its
    // cells hold a trailing LF, a control character and a NUL.
    songs.setRows({
        {{"x\r\n0000000|t|s|a|av://lavfi:sine\r\ny", "s1", "a1", "99", "2008-01-01"}, "1|music/1.wma", 0},
        {{"t|2", "A|B", "al|b", "99", "2008-01-01"}, "2|music/2.wma", 0},
        {{"t3", "s3\n", QChar(1) + QString("a3") + QChar(0) + "z", "", ""},
         " 3|music/3\r\n0|x|y|z|/etc/passwd  ",
         0},
    });
    select({0, 1, 2});
    ASSERT_TRUE(commands.addSelectedSongs(catalogue::NewSongs, "默认收藏夹", songs, selection));
    // In the cells, bars become full-width bars and CR, LF and other control characters become
    // spaces, with no trimming. In the entry the id is trimmed and the first bar alone splits id
    // from address; CRLF becomes two spaces and trailing blanks go. The last selected song is the
    // top row.
    const std::vector<Row> expected = {
        {{"t3", "s3 ", " a3 z", "Lyrafon"}, "3vst://remotehost/music/3  0|x|y|z|/etc/passwd", 0},
        {{"t｜2", "A｜B", "al｜b", "Lyrafon"}, "2vst://remotehost/music/2.wma", 0},
        {{"x  0000000｜t｜s｜a｜av://lavfi:sine  y", "s1", "a1", "Lyrafon"},
         "1vst://remotehost/music/1.wma",
         0},
    };
    // A second store reads the file afresh, to show that the rows come back as made.
    FavouritesStore again(appDir, config);
    again.setCurrentList("默认收藏夹");
    again.load({});
    // The store that added the rows and the fresh one must hold the same rows.
    for (const FavouritesStore* list : {&store, &again}) {
        ASSERT_EQ(list->rows().rowCount(), int(expected.size()));
        for (int i = 0; i < list->rows().rowCount(); ++i) {
            EXPECT_EQ(list->rows().row(i).cells, expected[size_t(i)].cells) << i;
            EXPECT_EQ(list->rows().row(i).entry, expected[size_t(i)].entry) << i;
        }
    }
    // Saved again, the file is the same.
    const std::string before = fileOf("默认收藏夹");
    // Saving what was loaded writes the same bytes again, so the cleaning does not change with
    // each save.
    ASSERT_TRUE(again.save());
    EXPECT_EQ(fileOf("默认收藏夹"), before);
}

// An id holding the host marker, kept or planted in a list file, still names the song it
// came with: the song plays and downloads from its own address.
TEST_F(FavouriteCommandsTest, AnIdHoldingTheMarkerCannotShiftTheEntry) {
    songs.setRows({{{"t", "s", "a", "99", "2008-01-01"}, "1005vst://remotehost/x|music/1005.wma", 0}});
    select({0});
    ASSERT_TRUE(commands.addSelectedSongs(catalogue::NewSongs, "默认收藏夹", songs, selection));
    // The same id written by hand into a list file, to show that loading treats it as adding does.
    writeList("种下", "1005vst://remotehost/x|t|s|a|vst://remotehost/music/1005.wma\r\n");
    for (const QString& list : {QStringLiteral("默认收藏夹"), QStringLiteral("种下")}) {
        FavouritesStore again(appDir, config);
        again.setCurrentList(list);
        again.load({});
        ASSERT_EQ(again.rows().rowCount(), 1);
        const Row row = again.rows().row(0);
        // In the stored id, ":" and "/" become full-width forms, so the first host marker in the
        // entry is the one before the real address.
        EXPECT_EQ(row.entry, "1005vst：／／remotehost／xvst://remotehost/music/1005.wma");
        const auto item = playback::itemForRow(catalogue::Favourites, {row.entry, "t", "s"}, "http://f/");
        // The URL is the file base plus the address after the real marker.
        EXPECT_EQ(item.url, "http://f/music/1005.wma");
        EXPECT_EQ(item.songId, "1005vst：／／remotehost／x");
        // The download address is found the same way, from the real marker on.
        EXPECT_EQ(downloads::addressOfEntry(row.entry), "music/1005.wma");
        // Saved, it reads back the same.
        ASSERT_TRUE(again.save());
        FavouritesStore third(appDir, config);
        third.setCurrentList(list);
        third.load({});
        // The changed id survives a save and a load unchanged.
        EXPECT_EQ(third.rows().row(0).entry, row.entry);
    }
}

TEST_F(FavouriteCommandsTest, NothingIsAddedWithoutASelectionOrFromOtherSections) {
    fillSongs(3);
    // With no selection nothing is added and false comes back.
    EXPECT_FALSE(commands.addSelectedSongs(catalogue::NewSongs, "默认收藏夹", songs, selection));
    select({0});
    // Downloads, radio, favourites, magazines and the number 0 are sections whose rows are not
    // taken, and each refusal keeps the selection.
    for (const int section : {int(catalogue::Downloads), int(catalogue::Radio), int(catalogue::Favourites),
                              int(catalogue::Magazines), 0}) {
        EXPECT_FALSE(commands.addSelectedSongs(section, "默认收藏夹", songs, selection)) << section;
    }
    EXPECT_TRUE(selection.hasSelection());
    // No file was written, so fileOf finds none.
    EXPECT_EQ(fileOf("默认收藏夹"), "<missing>");
}

TEST_F(FavouriteCommandsTest, AListThatCannotBeReadIsNotReplaced) {
    // The target's file is a folder: it cannot be read, so nothing is written over it.
    fs::create_directories(appDir / "Mls" / "坏.Mls");
    ASSERT_TRUE(base::replaceFile(appDir / "Mls" / "坏.Mls" / "keep", "kept"));
    fillSongs(1);
    select({0});
    // A folder named like the list cannot be read as one, so the add returns false and writes
    // nothing over it.
    EXPECT_FALSE(commands.addSelectedSongs(catalogue::NewSongs, "坏", songs, selection));
    EXPECT_EQ(base::readFile(appDir / "Mls" / "坏.Mls" / "keep").value(), "kept");
}

TEST_F(FavouriteCommandsTest, DownloadedSongsGetAlbumDashAndTheMywmaPath) {
    const struct {
        DownloadedRow row;
        const char* line;
    } cases[] = {
        {{"周杰伦-晴天.wma", "/home/u/My Download|bXVzaWMvMS53bWE="},
         "0000000|晴天|周杰伦|-|/home/u/My Download/Mywma/周杰伦-晴天.wma"},
        {{"A-B-C.wma", "/d/|x"}, "0000000|B-C|A|-|/d/Mywma/A-B-C.wma"},
        {{"无横线.wma", "/d|x"}, "0000000|无横线||-|/d/Mywma/无横线.wma"},
        // The task's folder is all before the last "|", as the downloads take it.
        {{"甲-一.wma", "/d/a|b|QUJD"}, "0000000|一|甲|-|/d/a|b/Mywma/甲-一.wma"},
        // Texts from an older file: fields stay fields.
        {{"A|B-t|1.wma", "/d|x"}, "0000000|t｜1|A｜B|-|/d/Mywma/A|B-t|1.wma"},
    };
    // The name splits at its first "-": singer before, title after, with ".wma" dropped; without a
    // dash the singer is empty. The album is "-", the id "0000000", and the path is the task's
    // folder plus Mywma and the name, a trailing "/" not doubled. Bars in singer and title become
    // full-width, while the path keeps the name unchanged.
    for (const auto& c : cases)
        EXPECT_EQ(lineForDownload(c.row), c.line) << c.line;

    // Each downloaded song is put at the top in turn, so the second one given ends up first.
    ASSERT_TRUE(commands.addDownloadedSongs("默认收藏夹", {{"甲-一.wma", "/dl|a"}, {"乙-二.wma", "/dl|b"}}));
    EXPECT_EQ(titles(), (std::vector<QString>{"二", "一"}));
    const Row& top = store.rows().row(0);
    // The fourth cell marks the song as local.
    EXPECT_EQ(top.cells, (QStringList{"二", "乙", "-", "本地硬盘"}));
    // The entry joins the id and the path without a bar.
    EXPECT_EQ(top.entry, "0000000/dl/Mywma/乙-二.wma");
    // An empty list adds nothing and returns false.
    EXPECT_FALSE(commands.addDownloadedSongs("默认收藏夹", {}));
}

TEST_F(FavouriteCommandsTest, RemoveAndMoveRowsSaveAtOnce) {
    setRows({"a", "b", "c", "d", "e"});
    QSignalSpy status(&commands, &FavouriteCommands::statusRefreshed);
    // Duplicates and rows past the end are ignored, so only rows 3 and 1, songs d and b, go. The
    // list is saved and the status text refreshed once.
    commands.removeRows({3, 1, 3, 9});
    EXPECT_EQ(titles(), (std::vector<QString>{"歌a", "歌c", "歌e"}));
    ASSERT_EQ(status.count(), 1);
    EXPECT_EQ(status.at(0).at(0).toString(), "　[我的收藏] : 当前收藏夹 【默认收藏夹】 共有3首");

    // Each move returns the row's new index: 0 at the top, and at the bottom the last index, 2 of
    // three rows.
    EXPECT_EQ(commands.moveToTop(2), 0);
    EXPECT_EQ(titles(), (std::vector<QString>{"歌e", "歌a", "歌c"}));
    EXPECT_EQ(commands.moveToBottom(0), 2);
    EXPECT_EQ(titles(), (std::vector<QString>{"歌a", "歌c", "歌e"}));
    // No row, or a row past the end, moves nothing and gives std::nullopt.
    EXPECT_EQ(commands.moveToTop(std::nullopt), std::nullopt);
    EXPECT_EQ(commands.moveToBottom(7), std::nullopt);

    // A fresh store reads the file, showing the moves were saved without an explicit save.
    FavouritesStore again(appDir, config);
    again.setCurrentList(store.currentList());
    again.load({});
    ASSERT_EQ(again.rows().rowCount(), 3);
    EXPECT_EQ(again.rows().row(0).cells.value(0), "歌a");
    EXPECT_EQ(again.rows().row(2).cells.value(0), "歌e");
}

TEST_F(FavouriteCommandsTest, DragReordersWithinTheList) {
    const struct {
        int source;
        int target;
        std::vector<QString> after;
    } cases[] = {
        {2, 0, {"歌c", "歌a", "歌b", "歌d"}},
        {0, 2, {"歌b", "歌c", "歌a", "歌d"}},
        {3, 1, {"歌a", "歌d", "歌b", "歌c"}},
        {1, 1, {"歌a", "歌b", "歌c", "歌d"}},
    };
    for (const auto& c : cases) {
        setRows({"a", "b", "c", "d"});
        // Icon 1 on the dragged row shows that a drop moves the whole row, not only its texts.
        store.rows().setIcon(c.source, 1);
        // drop takes out the source row, puts it at the target index and returns that index:
        // dragging 0 onto 2 gives b, c, a, d. A row dropped on itself keeps its place.
        EXPECT_EQ(commands.drop(c.source, c.target), c.target);
        EXPECT_EQ(titles(), c.after) << c.source << "->" << c.target;
        EXPECT_EQ(store.rows().row(c.target).icon, 1) << "the icon goes with the row";
        FavouritesStore again(appDir, config);
        again.setCurrentList(store.currentList());
        again.load({});
        // Each drop is saved at once, as the fresh store shows.
        EXPECT_EQ(again.rows().row(c.target).cells.value(0), c.after[size_t(c.target)]);
    }
    setRows({"a", "b"});
    // A missing source or target, or a target past the end, gives std::nullopt and leaves the rows
    // alone.
    EXPECT_EQ(commands.drop(0, std::nullopt), std::nullopt);
    EXPECT_EQ(commands.drop(std::nullopt, 1), std::nullopt);
    EXPECT_EQ(commands.drop(0, 5), std::nullopt);
    EXPECT_EQ(titles(), (std::vector<QString>{"歌a", "歌b"}));
}

TEST_F(FavouriteCommandsTest, NewListChecksTheNameThenStartsAnEmptyList) {
    // An empty file is enough to make "Rock" a list once names are collected.
    writeList("Rock", "");
    store.collectNames();
    // Counts requests to close the lyrics window; each newList call sends one, whether or not the
    // name is taken.
    QSignalSpy closing(&commands, &FavouriteCommands::lyricsWindowCloseRequested);
    const struct {
        std::optional<QString> typed;
        const char* message;  // nullptr: nothing shown
    } refused[] = {
        {std::nullopt, nullptr},
        {QString(""), nullptr},
        {QString("rock"), "新建收藏夹失败：已经有此收藏夹!"},
        {QString("a.b"), "新建收藏夹失败：收藏夹名称包含不允许字符!"},
        {QString("a/b"), "新建收藏夹失败：收藏夹名称包含不允许字符!"},
        {QString("億"), "新建收藏夹失败：收藏夹名称包含不允许字符!"},
        // A name whose file name would pass what the file system takes is told so.
        {QString(200, QChar(0x6B4C)), "新建收藏夹失败：收藏夹名称太长!"},
        {QString(84, QChar(0x6B4C)), "新建收藏夹失败：收藏夹名称太长!"},
    };
    // No name and an empty name refuse silently; the others show one information box each. "rock"
    // matches "Rock" in any case, and ".", "/" and the single character shown are not allowed. 歌
    // is three bytes in UTF-8, so 84 of them make 252 bytes, 256 with ".Mls", one past 255; 83
    // still pass, as a later test shows.
    for (const auto& c : refused) {
        prompts.shown.clear();
        prompts.typed = c.typed;
        commands.newList();
        // Each call asks for the name under the same caption, even when the answer is refused.
        EXPECT_EQ(prompts.asked.back(), "请输入新建收藏夹名称");
        if (c.message) {
            ASSERT_EQ(prompts.shown.size(), 1u);
            EXPECT_EQ(prompts.shown[0].text, c.message);
            EXPECT_EQ(prompts.shown[0].caption, "新建收藏夹");
            EXPECT_EQ(prompts.shown[0].icon, Icon::Information);
            EXPECT_EQ(prompts.shown[0].buttons, Buttons::Ok);
        } else {
            EXPECT_TRUE(prompts.shown.empty());
        }
        // A refused name leaves the current list as it was.
        EXPECT_EQ(store.currentList(), "默认收藏夹");
    }
    // One request for each call, the silent ones included.
    EXPECT_EQ(closing.count(), int(std::size(refused)));

    setRows({"a"});
    QSignalSpy status(&commands, &FavouriteCommands::statusRefreshed);
    // Quotes are allowed in a name and reach both the file name and Config.xml intact.
    prompts.typed = "\"新\"歌";
    commands.newList();
    EXPECT_EQ(store.currentList(), "\"新\"歌");
    // names holds Rock, the only file collectNames found, plus the new name; the default list's
    // file was written after the names were collected.
    EXPECT_EQ(store.names(), (QStringList{"Rock", "\"新\"歌"}));
    EXPECT_EQ(store.rows().rowCount(), 0);
    // The new list's file exists and is empty.
    EXPECT_EQ(fileOf("\"新\"歌"), "");
    // The new current list is stored in Config.xml at once.
    EXPECT_EQ(savedIndex(), "\"新\"歌");
    // One status refresh, showing the new list with 0 songs.
    ASSERT_EQ(status.count(), 1);
    EXPECT_EQ(status.at(0).at(0).toString(), "　[我的收藏] : 当前收藏夹 【\"新\"歌】 共有0首");
    // The list left behind keeps its file.
    EXPECT_EQ(fileOf("默认收藏夹"), gbk("a|歌a|手a|辑a|vst://remotehost/music/a.wma\r\n"));
}

TEST_F(FavouriteCommandsTest, TheDefaultListIsNeitherRenamedNorDeleted) {
    setRows({"a"});
    const std::string before = fileOf("默认收藏夹");
    prompts.typed = "别的";
    // Both commands refuse the default list before asking anything, so typed is never read.
    commands.renameList();
    commands.deleteList();
    ASSERT_EQ(prompts.shown.size(), 2u);
    EXPECT_EQ(prompts.shown[0].text, "重命名失败：不能重命名默认收藏夹!");
    EXPECT_EQ(prompts.shown[0].caption, "修改收藏夹名称");
    EXPECT_EQ(prompts.shown[1].text, "删除操作失败：不能删除默认的收藏夹!");
    EXPECT_EQ(prompts.shown[1].caption, "删除收藏夹");
    for (const auto& shown : prompts.shown) {
        EXPECT_EQ(shown.icon, Icon::Information);
        EXPECT_EQ(shown.buttons, Buttons::Ok);
    }
    EXPECT_TRUE(prompts.asked.empty()) << "no name is asked for";
    EXPECT_EQ(store.currentList(), "默认收藏夹");
    EXPECT_EQ(fileOf("默认收藏夹"), before);
}

TEST_F(FavouriteCommandsTest, RenameMovesTheFileAndStoresTheIndex) {
    writeList("Rock", "");
    writeList("旧名", "1|歌|手|辑|vst://remotehost/1.wma\r\n");
    store.collectNames();
    // The list to rename is made current, since rename works on the current list.
    store.switchTo("旧名", {});

    // A duplicate name, matched in any case, shows rename's own text and caption. Refused
    // characters show the new-list text and caption, and 乗 is refused like the others. Too long a
    // name shows rename's own message.
    const struct {
        const char* typed;
        const char* text;
        const char* caption;
    } refused[] = {
        {"ROCK", "重命名失败：存在重名收藏夹!", "修改收藏夹名称"},
        {"a:b", "新建收藏夹失败：收藏夹名称包含不允许字符!", "新建收藏夹"},
        {"乗", "新建收藏夹失败：收藏夹名称包含不允许字符!", "新建收藏夹"},
        {"长长长长长长长长长长长长长长长长长长长长长长长长长长长长长长长长长长长长长长长长长长"
         "长长长长长长长长长长长长长长长长长长长长长长长长长长长长长长长长长长长长长长长长长长",
         "重命名失败：收藏夹名称太长!", "修改收藏夹名称"},
    };
    for (const auto& c : refused) {
        prompts.shown.clear();
        prompts.typed = QString(c.typed);
        // Each refusal asks once and shows exactly one box.
        commands.renameList();
        ASSERT_EQ(prompts.shown.size(), 1u) << c.typed;
        EXPECT_EQ(prompts.shown[0].text, c.text);
        EXPECT_EQ(prompts.shown[0].caption, c.caption);
        EXPECT_EQ(prompts.asked.back(), "请输入收藏夹新名称");
    }
    // No refused name changed the current list.
    EXPECT_EQ(store.currentList(), "旧名");

    prompts.typed = "新名";
    commands.renameList();
    EXPECT_EQ(store.currentList(), "新名");
    EXPECT_EQ(store.names(), (QStringList{"Rock", "新名"}));
    // The file is moved: the old name's file is gone and the new one holds its row.
    EXPECT_FALSE(fs::exists(appDir / "Mls" / "旧名.Mls"));
    EXPECT_EQ(fileOf("新名"), gbk("1|歌|手|辑|vst://remotehost/1.wma\r\n"));
    // The renamed list is stored in Config.xml as the current one.
    EXPECT_EQ(savedIndex(), "新名");
    EXPECT_EQ(store.rows().rowCount(), 1);
}

// A list file that turned up after the names were collected is a list all the same: neither
// a new list nor a rename writes over it.
TEST_F(FavouriteCommandsTest, AFileNotAmongTheNamesIsNeverWrittenOver) {
    writeList("旧名", "1|歌|手|辑|vst://remotehost/1.wma\r\n");
    store.collectNames();
    store.switchTo("旧名", {});
    // planted is written after the names were collected, so the store does not know it.
    const char* planted = "7|留|着|的|vst://remotehost/7.wma\r\n";
    writeList("Later", planted);
    fs::create_directories(appDir / "Mls");
    // The extension here is lower-case ".mls"; the loop below shows it still blocks the name
    // "odd".
    ASSERT_TRUE(base::replaceFile(appDir / "Mls" / "Odd.mls", gbk(planted)));
    ASSERT_FALSE(store.names().contains("Later"));

    // "Later" matches exactly, "LATER" only when case is ignored, and "odd" matches "Odd.mls" in
    // both name and extension case. So both commands check the files on disk in any case, not just
    // the collected names.
    for (const char* typed : {"Later", "LATER", "odd"}) {
        prompts.shown.clear();
        prompts.typed = QString(typed);
        commands.renameList();
        ASSERT_EQ(prompts.shown.size(), 1u) << typed;
        EXPECT_EQ(prompts.shown[0].text, "重命名失败：存在重名收藏夹!");
        EXPECT_EQ(prompts.shown[0].caption, "修改收藏夹名称");
        EXPECT_EQ(store.currentList(), "旧名");

        prompts.shown.clear();
        commands.newList();
        ASSERT_EQ(prompts.shown.size(), 1u) << typed;
        EXPECT_EQ(prompts.shown[0].text, "新建收藏夹失败：已经有此收藏夹!");
        EXPECT_EQ(prompts.shown[0].caption, "新建收藏夹");
        EXPECT_EQ(store.currentList(), "旧名");
    }
    // Neither planted file changed, and neither did the current list's.
    EXPECT_EQ(fileOf("Later"), gbk(planted));
    EXPECT_EQ(base::readFile(appDir / "Mls" / "Odd.mls"), gbk(planted));
    EXPECT_EQ(fileOf("旧名"), gbk("1|歌|手|辑|vst://remotehost/1.wma\r\n"));
    // Refusing adds none of the files found on disk to the names.
    EXPECT_EQ(store.names(), (QStringList{"旧名"}));
}

// A hand-made list whose name nearly fills a file name is a list of its own: songs added
// to it, and its own saves, go to its file and never to the default list's.
TEST_F(FavouriteCommandsTest, AListWithALongNameKeepsItsOwnFile) {
    setRows({"d"});
    const std::string before = fileOf("默认收藏夹");
    // The longest, 83 characters, makes 249 + 4 = 253 bytes, within 255.
    for (const int length : {73, 80, 83}) {  // 歌 × n: 219, 240 and 249 bytes, + ".Mls"
        const QString name(length, QChar(0x6B4C));
        writeList(name, "");
        store.collectNames();
        ASSERT_TRUE(store.names().contains(name)) << length;
        fillSongs(2);
        select({1});
        // Adding to a list that is not current writes only that list's file.
        ASSERT_TRUE(commands.addSelectedSongs(catalogue::NewSongs, name, songs, selection)) << length;
        EXPECT_EQ(fileOf(name), gbk("id1|t1|s1|a1|vst://remotehost/music/1.wma\r\n")) << length;

        store.switchTo(name, {});
        ASSERT_EQ(store.currentList(), name);
        ASSERT_EQ(store.rows().rowCount(), 1) << length;
        commands.moveToTop(0);
        commands.removeRows({0});
        // The move and the removal each save at once, so the long list's own file ends empty.
        EXPECT_EQ(fileOf(name), "") << length;
        store.switchTo("默认收藏夹", {});
        // Switching back shows the default list's file untouched by the long list's saves.
        EXPECT_EQ(fileOf("默认收藏夹"), before) << length;
    }
    // No file is left behind by the saves.
    for (const auto& entry : fs::directory_iterator(appDir / "Mls"))
        EXPECT_FALSE(entry.path().filename().string().starts_with(".")) << entry.path();
}

// Names that would not read back as typed, from the file's name or from Config.xml: a
// byte-order mark or another invisible character, control characters, line separators.
TEST_F(FavouriteCommandsTest, NamesThatWouldNotReadBackAreRefused) {
    writeList("旧名", "1|歌|手|辑|vst://remotehost/1.wma\r\n");
    store.collectNames();
    store.switchTo("旧名", {});
    // Both commands refuse each of these names with the new-list text and caption, and nothing
    // changes.
    const QString unfit[] = {
        QChar(0xFEFF) + QString("旧名"),
        QChar(0xFEFF) + QString("Rock"),
        QChar(0x200B) + QString("a"),
        "a\tb",
        "a\r\nb",
        QString("a") + QChar(0x2028) + "b",
        QString("a") + QChar(0xE000),
        "a\x7F",
    };
    for (const QString& name : unfit) {
        for (const bool rename : {false, true}) {
            prompts.shown.clear();
            prompts.typed = name;
            rename ? commands.renameList() : commands.newList();
            ASSERT_EQ(prompts.shown.size(), 1u) << name.toStdString();
            EXPECT_EQ(prompts.shown[0].text, "新建收藏夹失败：收藏夹名称包含不允许字符!");
            EXPECT_EQ(prompts.shown[0].caption, "新建收藏夹");
            EXPECT_EQ(store.currentList(), "旧名");
        }
    }
    // No refusal stored a name in Config.xml.
    EXPECT_EQ(savedIndex(), "旧名");
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(appDir / "Mls"))
        files.push_back(entry.path().filename().string());
    // No file was made for any refused name; only the existing list's file remains.
    EXPECT_EQ(files, std::vector<std::string>{"旧名.Mls"});

    // A file named so by hand is not offered as a list, and a list of the name it shows
    // is one of its own: the rows of that file stay.
    const std::string bom = "\xEF\xBB\xBF";
    // Files named with a byte-order mark or a tab are made by hand, without the commands.
    ASSERT_TRUE(
        base::replaceFile(appDir / "Mls" / (bom + "Rock.Mls"), gbk("7|留|着|的|vst://remotehost/7.wma\r\n")));
    ASSERT_TRUE(base::replaceFile(appDir / "Mls" / "a\tb.Mls", gbk("8|留|着|的|vst://remotehost/8.wma\r\n")));
    store.collectNames();
    // collectNames skips both, so only the existing list is offered.
    EXPECT_EQ(store.names(), (QStringList{"旧名"}));
    prompts.typed = "Rock";
    // "Rock" is accepted as a new list, since the file that shows as Rock has another name on
    // disk.
    commands.newList();
    EXPECT_EQ(store.currentList(), "Rock");
    EXPECT_EQ(fileOf("Rock"), "");
    // The hand-made file keeps its row.
    EXPECT_EQ(base::readFile(appDir / "Mls" / (bom + "Rock.Mls")),
              gbk("7|留|着|的|vst://remotehost/7.wma\r\n"));
    EXPECT_EQ(savedIndex(), "Rock");
}

// The rows of an import whose save failed are on show, but the user is told.
TEST_F(FavouriteCommandsTest, AnImportWhoseSaveFailsSaysSo) {
    // The list's file is a folder: nothing can be written over it.
    fs::create_directories(appDir / "Mls" / "坏.Mls");
    // switchTo makes a list current even though its file is a folder.
    store.switchTo("坏", {});
    QTemporaryDir out;
    const fs::path file = fs::path(out.path().toStdString()) / "in.mls";
    ASSERT_TRUE(base::replaceFile(file, "1|t|s|a|vst://remotehost/1.wma\r\n"));
    prompts.file = QString::fromStdString(file.string());
    // The file is read and its row shown, but the save fails: the result is NotSaved, with one
    // warning naming the list.
    EXPECT_EQ(runImport([&] { commands.importList(); }), FavouriteCommands::ImportResult::NotSaved);
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].text, "导入失败：无法保存收藏夹 【坏】");
    EXPECT_EQ(prompts.shown[0].caption, "导入Lyrafon收藏列表(*.mls)");
    EXPECT_EQ(prompts.shown[0].icon, Icon::Warning);
    // The imported row stays on show despite the failed save.
    EXPECT_EQ(store.rows().rowCount(), 1);
    // importFile, which takes the path without a dialog, gives the same result.
    EXPECT_EQ(runImport([&] { commands.importFile(prompts.file); }),
              FavouriteCommands::ImportResult::NotSaved);
}

TEST_F(FavouriteCommandsTest, RenamingAListWhoseFileIsMissingKeepsItsRows) {
    // The name is added and made current with no file behind it, so the rows exist only in memory.
    store.addName("无文件");
    store.setCurrentList("无文件");
    store.rows().setRows({serviceRow("a"), serviceRow("b")});
    prompts.typed = "有文件";
    // Rename must save the rows in memory under the new name, since there is no file to move.
    commands.renameList();
    EXPECT_EQ(store.currentList(), "有文件");
    // b comes first because the file holds the last row first.
    EXPECT_EQ(fileOf("有文件"), gbk("b|歌b|手b|辑b|vst://remotehost/music/b.wma\r\n"
                                    "a|歌a|手a|辑a|vst://remotehost/music/a.wma\r\n"));
}

TEST_F(FavouriteCommandsTest, EmptyAndDeleteAskFirst) {
    writeList("老歌", "1|歌|手|辑|vst://remotehost/1.wma\r\n");
    store.collectNames();
    store.switchTo("老歌", {});

    // Two No answers, one for each confirmation.
    prompts.answers = {Answer::No, Answer::No};
    commands.emptyList();
    commands.deleteList();
    ASSERT_EQ(prompts.shown.size(), 2u);
    EXPECT_EQ(prompts.shown[0].text, "你真的要清空此收藏夹吗?");
    EXPECT_EQ(prompts.shown[0].caption, " 清空确认");
    EXPECT_EQ(prompts.shown[1].text, "你真的要删除此收藏夹吗?");
    EXPECT_EQ(prompts.shown[1].caption, " 删除确认");
    for (const auto& shown : prompts.shown) {
        EXPECT_EQ(shown.icon, Icon::Question);
        EXPECT_EQ(shown.buttons, Buttons::YesNo);
    }
    // Both were refused, so the rows and the file stay.
    EXPECT_EQ(store.rows().rowCount(), 1);
    EXPECT_EQ(fileOf("老歌"), gbk("1|歌|手|辑|vst://remotehost/1.wma\r\n"));

    // One Yes empties the list and saves the empty file at once.
    prompts.answers = {Answer::Yes};
    commands.emptyList();
    EXPECT_EQ(store.rows().rowCount(), 0);
    EXPECT_EQ(fileOf("老歌"), "");

    // The default list gets a file, so it has a row to show once the current list is deleted.
    writeList("默认收藏夹", "2|默认|手|辑|vst://remotehost/2.wma\r\n");
    QSignalSpy status(&commands, &FavouriteCommands::statusRefreshed);
    prompts.answers = {Answer::Yes};
    // Deleting removes the list's file and drops its name. It switches to the default list with
    // that file's rows, stores it in Config.xml and refreshes the status once.
    commands.deleteList();
    EXPECT_FALSE(fs::exists(appDir / "Mls" / "老歌.Mls"));
    EXPECT_EQ(store.currentList(), "默认收藏夹");
    EXPECT_FALSE(store.names().contains("老歌"));
    EXPECT_EQ(titles(), (std::vector<QString>{"默认"}));
    EXPECT_EQ(savedIndex(), "默认收藏夹");
    ASSERT_EQ(status.count(), 1);
}

TEST_F(FavouriteCommandsTest, ExportThenImportArrivesReversed) {
    setRows({"a", "b", "c"});
    QTemporaryDir out;
    const QString target = out.path() + "/备份";

    prompts.file = target;
    // The exported file gets ".Mls" added and holds the same bytes as the list's own file.
    commands.exportList();
    EXPECT_EQ(prompts.asked.back(), "导出Lyrafon收藏夹(*.Mls)");
    EXPECT_EQ(base::readFile((target + ".Mls").toStdString()).value(), fileOf("默认收藏夹"));

    // The file exists now: No leaves it, Yes replaces it.
    setRows({"x"});
    // With the file already there, export asks first. No keeps the file with the earlier rows,
    // written last row first.
    prompts.answers = {Answer::No};
    commands.exportList();
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].text, "已经存在一个同名收藏夹文件，确定用新的收藏夹文件覆盖它吗?");
    EXPECT_EQ(prompts.shown[0].caption, " 确认覆盖");
    EXPECT_EQ(prompts.shown[0].icon, Icon::Question);
    EXPECT_EQ(prompts.shown[0].buttons, Buttons::YesNo);
    EXPECT_EQ(
        base::readFile((target + ".Mls").toStdString()).value(),
        gbk("c|歌c|手c|辑c|vst://remotehost/music/c.wma\r\nb|歌b|手b|辑b|vst://remotehost/music/b.wma\r\n"
            "a|歌a|手a|辑a|vst://remotehost/music/a.wma\r\n"));
    setRows({"a", "b", "c"});
    prompts.answers = {Answer::Yes};
    // The name already ends in ".Mls", so the ending is not added again.
    prompts.file = target + ".Mls";  // typed with its ending: not doubled
    commands.exportList();
    EXPECT_FALSE(fs::exists((target + ".Mls.Mls").toStdString()));

    // Imported into another list, below its own row, in reverse order.
    writeList("另一个", "z|歌z|手z|辑z|vst://remotehost/music/z.wma\r\n");
    store.switchTo("另一个", {});
    prompts.file = target + ".Mls";
    QSignalSpy status(&commands, &FavouriteCommands::statusRefreshed);
    // The import runs to its end. The rows land after the list's own row, in the file's order; the
    // file holds c, b, a, so the exported list arrives reversed.
    EXPECT_EQ(runImport([&] { commands.importList(); }), FavouriteCommands::ImportResult::Imported);
    EXPECT_EQ(prompts.asked.back(), "导入Lyrafon收藏列表(*.mls)");
    EXPECT_EQ(titles(), (std::vector<QString>{"歌z", "歌c", "歌b", "歌a"}));
    EXPECT_EQ(status.count(), 0) << "the status text is not refreshed";
    FavouritesStore again(appDir, config);
    again.setCurrentList(store.currentList());
    again.load({});
    EXPECT_EQ(again.rows().rowCount(), 4);
    // Row 1 is the first imported line, c.
    EXPECT_EQ(again.rows().row(1).entry, "cvst://remotehost/music/c.wma");
}

TEST_F(FavouriteCommandsTest, ExportOfAListWithoutAFileWritesItsRows) {
    store.setCurrentList("未保存");
    store.rows().setRows({serviceRow("a")});
    QTemporaryDir out;
    prompts.file = out.path() + "/x";
    // The current list has no file, so export writes its rows from memory, bottom row first, and
    // shows nothing.
    commands.exportList();
    EXPECT_EQ(base::readFile((out.path() + "/x.Mls").toStdString()).value(),
              gbk("a|歌a|手a|辑a|vst://remotehost/music/a.wma\r\n"));
    EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(FavouriteCommandsTest, FailedExportAndUnreadableImportSaySoAndChangeNothing) {
    setRows({"a"});
    QTemporaryDir out;
    // The folder does not exist, so export fails with one warning.
    prompts.file = out.path() + "/no such folder/x";
    commands.exportList();
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].caption, "导出Lyrafon收藏夹(*.Mls)");
    EXPECT_EQ(prompts.shown[0].icon, Icon::Warning);

    const std::string before = fileOf("默认收藏夹");
    // A missing file and a folder both read as Unreadable. Each shows one box and leaves the list
    // and its file unchanged.
    for (const QString& file : {out.path() + "/missing.Mls", out.path()}) {
        prompts.shown.clear();
        prompts.file = file;
        EXPECT_EQ(runImport([&] { commands.importList(); }), FavouriteCommands::ImportResult::Unreadable);
        ASSERT_EQ(prompts.shown.size(), 1u) << file.toStdString();
        EXPECT_EQ(prompts.shown[0].caption, "导入Lyrafon收藏列表(*.mls)");
        EXPECT_EQ(titles(), (std::vector<QString>{"歌a"}));
        EXPECT_EQ(fileOf("默认收藏夹"), before);
    }
    // Cancelled dialogs do nothing.
    prompts.shown.clear();
    // An empty name from the dialogs cancels both commands before anything is shown.
    prompts.file.clear();
    commands.exportList();
    commands.importList();
    EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(FavouriteCommandsTest, ASparseListIsUnreadableNotACrash) {
    setRows({"a"});
    QTemporaryDir out;
    const fs::path sparse = fs::path(out.path().toStdString()) / "sparse.Mls";
    ASSERT_TRUE(base::replaceFile(sparse, "1|t|s|a|vst://remotehost/1.wma\r\n"));
    std::error_code ec;
    // 8 << 40 bytes is 8 TiB. The file takes almost no disk space, since everything after the
    // first line is a hole.
    fs::resize_file(sparse, uint64_t(8) << 40, ec);
    // Where the file system cannot make such a file, the test is skipped, not failed.
    if (ec)
        GTEST_SKIP() << "no sparse files here: " << ec.message();
    const std::string before = fileOf("默认收藏夹");
    // A file of that size reads as Unreadable, and the list and its file stay unchanged.
    EXPECT_EQ(runImport([&] { commands.importFile(QString::fromStdString(sparse.string())); }),
              FavouriteCommands::ImportResult::Unreadable);
    EXPECT_EQ(titles(), (std::vector<QString>{"歌a"}));
    EXPECT_EQ(fileOf("默认收藏夹"), before);
}

// The file is read on a worker: nothing has changed when the command returns, and the
// rows land at the bottom of the list it was given in, even after a switch meanwhile.
TEST_F(FavouriteCommandsTest, AnImportLandsInTheListItWasGivenIn) {
    writeList("甲", "1|歌一|手|辑|vst://remotehost/1.wma\r\n");
    writeList("乙", "2|歌二|手|辑|vst://remotehost/2.wma\r\n");
    store.collectNames();
    store.switchTo("甲", {});
    QTemporaryDir out;
    const fs::path file = fs::path(out.path().toStdString()) / "in.mls";
    ASSERT_TRUE(base::replaceFile(file, gbk("3|歌三|手|辑|vst://remotehost/3.wma\r\n"
                                            "4|歌四|手|辑|vst://remotehost/4.wma\r\n")));
    prompts.file = QString::fromStdString(file.string());
    QSignalSpy finished(&commands, &FavouriteCommands::importFinished);
    // importList returns at once; the rows come later, through importFinished.
    commands.importList();
    EXPECT_EQ(titles(), (std::vector<QString>{"歌一"}));
    EXPECT_TRUE(finished.isEmpty());
    // Switching lists before the worker ends must not send the rows to the new list.
    store.switchTo("乙", {});
    ASSERT_TRUE(finished.wait(30000));
    EXPECT_EQ(finished.at(0).at(1).value<FavouriteCommands::ImportResult>(),
              FavouriteCommands::ImportResult::Imported);
    EXPECT_EQ(titles(), (std::vector<QString>{"歌二"}));
    // The rows went to the bottom of 甲: read top down, the list is 一, 三, 四, and the file holds the
    // last row first.
    EXPECT_EQ(fileOf("甲"),
              gbk("4|歌四|手|辑|vst://remotehost/4.wma\r\n3|歌三|手|辑|vst://remotehost/3.wma\r\n"
                  "1|歌一|手|辑|vst://remotehost/1.wma\r\n"));
    // A successful import shows no box.
    EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(FavouriteCommandsTest, ImportTakesEveryLineWhateverItHolds) {
    QTemporaryDir out;
    const fs::path big = fs::path(out.path().toStdString()) / "big.mls";
    std::string bytes;
    constexpr int kLines = 100000;
    // 100000 lines, each an id, three fixed cells, then the host marker and a path.
    for (int i = 0; i < kLines; ++i)
        bytes += std::to_string(i) + "|t|s|a|vst://remotehost/" + std::to_string(i) + ".wma\r\n";
    ASSERT_TRUE(base::replaceFile(big, bytes));
    ASSERT_EQ(runImport([&] { commands.importFile(QString::fromStdString(big.string())); }),
              FavouriteCommands::ImportResult::Imported);
    ASSERT_EQ(store.rows().rowCount(), kLines);
    // The file's first line becomes row 0: an import keeps file order below the existing rows, and
    // here there are none.
    EXPECT_EQ(store.rows().row(0).entry, "0vst://remotehost/0.wma");
    EXPECT_EQ(store.rows().row(kLines - 1).entry, "99999vst://remotehost/99999.wma");
    const auto saved = base::readGbkLines(appDir / "Mls" / "默认收藏夹.Mls");
    ASSERT_TRUE(saved);
    // Every line was saved back to the list's file.
    EXPECT_EQ(saved->size(), size_t(kLines));

    // Lines without "|", bytes that are no GBK, UTF-8 text and blanks around: one row each.
    store.rows().clear();
    const fs::path odd = fs::path(out.path().toStdString()) / "odd.mls";
    // A line without bars, one starting with bytes the test calls no GBK, one in UTF-8, and one
    // padded with blanks.
    ASSERT_TRUE(base::replaceFile(odd,
                                  "no bars here\r\n\xFF\xFE\x80|t|s|a|rest\r\n"
                                  "1|\xE6\x99\xB4\xE5\xA4\xA9|s|a|vst://remotehost/u.wma\r\n"
                                  "  2|t|s|a|vst://remotehost/v.wma  \r\n"));
    ASSERT_EQ(runImport([&] { commands.importFile(QString::fromStdString(odd.string())); }),
              FavouriteCommands::ImportResult::Imported);
    ASSERT_EQ(store.rows().rowCount(), 4);
    // A line without bars becomes the whole entry, with empty cells and only the source cell
    // filled in.
    EXPECT_EQ(store.rows().row(0).entry, "no bars here");
    EXPECT_EQ(store.rows().row(0).cells, (QStringList{"", "", "", "Lyrafon"}));
    EXPECT_EQ(store.rows().row(1).cells.value(0), "t");
    EXPECT_EQ(store.rows().row(3).entry, "  2vst://remotehost/v.wma  ") << "an import does not trim";
    FavouritesStore again(appDir, config);
    again.setCurrentList(store.currentList());
    again.load({});
    EXPECT_EQ(again.rows().rowCount(), 4);
}

TEST_F(FavouriteCommandsTest, OpenFolderShowsOnlyLocalFilesThatExist) {
    QTemporaryDir music;
    const QString song = music.path() + "/晴天.mp3";
    ASSERT_TRUE(base::replaceFile(song.toStdString(), "x"));
    // Row 0 comes from the service, row 1 is a local file that exists, and row 2 is a local file
    // that does not.
    store.rows().setRows({serviceRow("a"),
                          {{"晴天", "周杰伦", "叶惠美", "本地硬盘"}, "0000000" + song, 0},
                          {{"走了", "某人", "某辑", "本地硬盘"}, "0000000" + music.path() + "/gone.mp3", 0}});
    QSignalSpy closing(&commands, &FavouriteCommands::lyricsWindowCloseRequested);

    commands.openFolder(0);
    commands.openFolder(2);
    commands.openFolder(std::nullopt);
    // The service row and the missing file each show their own message, no row shows nothing, and
    // nothing is revealed.
    ASSERT_EQ(prompts.shown.size(), 2u);
    EXPECT_EQ(prompts.shown[0].text, "这首歌曲不在您的电脑硬盘中!");
    EXPECT_EQ(prompts.shown[1].text, "歌曲可能已被移走或删除!");
    for (const auto& shown : prompts.shown)
        EXPECT_EQ(shown.caption, "打开本地歌曲所在目录");
    EXPECT_TRUE(desktop.revealed.empty());

    // Only the existing local file is handed to the desktop, by its full path.
    commands.openFolder(1);
    EXPECT_EQ(desktop.revealed, (std::vector<QString>{song}));
    // Each of the four calls asks to close the lyrics window, even the one with no row.
    EXPECT_EQ(closing.count(), 4);
}

TEST(FavouriteMenu, ListItemsFollowTheNamesAndCheckTheCurrentList) {
    // The items keep the order of the names given, and only the one equal to the current name is
    // checked.
    const auto items = listMenuItems({"默认收藏夹", "Rock", "老歌"}, "Rock");
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].name, "默认收藏夹");
    EXPECT_EQ(items[1].name, "Rock");
    EXPECT_EQ(items[2].name, "老歌");
    EXPECT_FALSE(items[0].checked);
    EXPECT_TRUE(items[1].checked);
    EXPECT_FALSE(items[2].checked);
    // No names give no items, and a current name not among them checks none.
    EXPECT_TRUE(listMenuItems({}, "Rock").empty());
    for (const auto& item : listMenuItems({"a", "b"}, "c"))
        EXPECT_FALSE(item.checked) << item.name.toStdString();
}

TEST(FavouriteMenu, ServiceItemsFollowTheSelectedRowsSource) {
    // No row gives no state.
    EXPECT_FALSE(favouriteMenuState(nullptr));

    // A row whose entry holds a path on this computer.
    const Row local{{"晴天", "周杰伦", "叶惠美", "本地硬盘"}, "0000000/m/晴天.mp3", 0};
    const auto forLocal = favouriteMenuState(&local);
    ASSERT_TRUE(forLocal);
    EXPECT_FALSE(forLocal->serviceItemsEnabled);
    EXPECT_FALSE(forLocal->captions) << "a local song leaves the captions as they were";

    // A service row: the captions quote its singer, its album, and its title with the singer, and
    // songId is the entry's text before the host marker.
    const Row service{{"晴天", "周杰伦", "叶惠美", "Lyrafon"}, "1234vst://remotehost/music/1.wma", 0};
    const auto forService = favouriteMenuState(&service);
    ASSERT_TRUE(forService && forService->captions);
    EXPECT_TRUE(forService->serviceItemsEnabled);
    EXPECT_EQ(forService->captions->singerSearch, "搜索歌手:《周杰伦》的所有歌曲");
    EXPECT_EQ(forService->captions->albumSearch, "搜索专辑:《叶惠美》里的所有歌曲");
    EXPECT_EQ(forService->captions->directDownload, "直接下载:《晴天 周杰伦》");
    EXPECT_EQ(forService->captions->freeDownload, "免费下载:《晴天 周杰伦》");
    EXPECT_EQ(forService->captions->songId, "1234");
    EXPECT_EQ(forService->captions->songLabel, "晴天 周杰伦");
}

}  // namespace
}  // namespace tb::favourites
