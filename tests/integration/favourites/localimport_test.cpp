// Adding song files and whole folders to the current list, with the real TagLib reader
// on files made here and the scan on a real worker.

#include "core/favourites/localimport.h"

#include "base/files.h"
#include "base/gbk.h"
#include "core/config/configdocument.h"
#include "core/favourites/favouritecommands.h"
#include "core/favourites/favouritesstore.h"
#include "core/ports/desktop.h"
#include "core/ports/prompts.h"
#include "core/shell/workers.h"
#include "fixtures/waitfor.h"
#include "platform/taglibtagreader.h"
#include "songfixtures.h"

#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>

// Tests that adding chosen song files, or a whole scanned folder, puts one row per song at the top
// of the current list and saves that list at once. A real TagLib reader reads tags from tiny files
// made in each test, and the scan runs on real workers. The fixture joins a FavouritesStore, a
// LocalImport and FavouriteCommands over the same prompts and workers, so later tests can rename,
// switch or delete a list while rows are still on their way. Each test starts an import and then
// waits until LocalImport reports no running jobs. This PrintTo lets gtest print QString values
// readably in failure messages.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace tb::favourites::test {
namespace {

namespace fs = std::filesystem;

// Picks what the test says, for the user.
class PickingPrompts : public ports::Prompts {
public:
    // Records every message text; a Yes/No question is answered Yes and any other is answered Ok.
    Answer message(const QString& text, const QString&, Icon, Buttons buttons) override {
        messages.push_back(text);
        return buttons == Buttons::YesNo ? Answer::Yes : Answer::Ok;
    }
    // Gives the name the test set in `typed`, which renameList reads as the new list name.
    std::optional<QString> inputText(const QString&, const QString&, const QString&) override {
        return typed;
    }
    // Returns `folder`, empty unless the test sets it, and the cancelled-picker test relies on
    // that.
    QString pickFolder(const QString& prompt, const QString&) override {
        asked.push_back(prompt);
        return folder;
    }
    // Records the caption and filter, and returns `files`, empty by default.
    QStringList openFileNames(const QString& caption, const QString& filter, const QString&) override {
        asked.push_back(caption);
        filters.push_back(filter);
        return files;
    }
    std::vector<QString> asked;
    std::vector<QString> filters;
    QString folder;
    QStringList files;
    std::optional<QString> typed;
    std::vector<QString> messages;
};

// The list commands here never reach the desktop.
class NoDesktop : public ports::Desktop {
public:
    bool openAddress(const QString&) override { return false; }
    bool revealFile(const QString&) override { return false; }
    bool startProgram(const QString&, const QStringList&) override { return false; }
};

// Each test gets its own app folder and music folder in temporary directories.
class LocalImportTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The shipped Config.xml is copied in so the store reads real settings from a folder the
        // test may write to.
        fs::copy_file(fs::path(TONEBROOK_SOURCE_DIR) / "dist" / "Config.xml", appDir / "Config.xml");
        ASSERT_TRUE(config.load(appDir / "Config.xml"));
        store.setCurrentList("默认收藏夹");
        store.collectNames();
        store.load({});
        // The untagged mp3 that song() copies for every test file.
        ASSERT_TRUE(encodeSong(music / "plain.mp3"));
    }
    // Workers are shut down here, before the fixture's members are destroyed.
    void TearDown() override { workers.shutdown(); }

    // A copy of the untagged song at `relative` under the music folder.
    fs::path song(const std::string& relative, const std::string& tag = {}) {
        // The copy takes plain.mp3's bytes with `tag` appended, where an ID3v1 tag belongs; any
        // name works, so "notes.txt" also gets mp3 content.
        const fs::path path = music / relative;
        fs::create_directories(path.parent_path());
        EXPECT_TRUE(base::replaceFile(path, base::readFile(music / "plain.mp3").value() + tag));
        return path;
    }
    // The entry a local file is expected to get: "0000000" followed by its full path.
    QString local(const fs::path& path) const { return "0000000" + QString::fromStdString(path.string()); }
    std::vector<QString> entries() const {
        std::vector<QString> out;
        for (int i = 0; i < store.rows().rowCount(); ++i)
            out.push_back(store.rows().row(i).entry);
        return out;
    }
    // Returns what fixtures::waitFor gives for the condition that LocalImport has no running job.
    bool waitIdle() {
        return fixtures::waitFor([this] { return import.running() == 0; });
    }

    // The temporary directories are declared before the paths built from them, because members are
    // initialised in declaration order. For the same reason store, reader, prompts and workers
    // come before import and commands.
    QTemporaryDir appTemp;
    QTemporaryDir musicTemp;
    fs::path appDir{appTemp.path().toStdString()};
    fs::path music{musicTemp.path().toStdString()};
    config::ConfigDocument config;
    FavouritesStore store{appDir, config};
    platform::TagLibTagReader reader;
    PickingPrompts prompts;
    shell::Workers workers;
    LocalImport import{store, reader, prompts, workers};
    NoDesktop desktop;
    FavouriteCommands commands{store, prompts, desktop, workers, [] { return QString(); }};
};

// Three files are chosen in the order A, B, C. Each goes to the top, so the list reads C, B, A and
// then the old remote row.
TEST_F(LocalImportTest, AddedFilesGoToTheTopLastFirstWithTheirTags) {
    store.rows().setRows({{{"旧", "人", "辑", "Lyrafon"}, "1vst://remotehost/1.wma", 0}});
    const fs::path a = song("A.mp3", id3v1Tag(base::toGbk("甲歌"), base::toGbk("甲"), base::toGbk("甲辑")));
    const fs::path b = song("B.mp3");
    const fs::path c = song("C.MP3", id3v1Tag("", base::toGbk("丙"), ""));
    prompts.files = {QString::fromStdString(a.string()), QString::fromStdString(b.string()),
                     QString::fromStdString(c.string())};
    // Spies are attached before the import starts so they catch both busy changes and the status
    // refresh.
    QSignalSpy busy(&import, &LocalImport::busyChanged);
    QSignalSpy status(&import, &LocalImport::statusRefreshed);

    import.chooseFiles();
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(prompts.asked, (std::vector<QString>{"添加本地歌曲"}));
    // Every local entry is "0000000" plus the path, and the remote row keeps its place under them.
    EXPECT_EQ(entries(), (std::vector<QString>{local(c), local(b), local(a), "1vst://remotehost/1.wma"}));
    // C's ID3v1 tag has an empty title, so the title falls back to the file's stem "C" without the
    // ".MP3" ending, and the empty album falls back to "未知专辑".
    EXPECT_EQ(store.rows().row(0).cells, (QStringList{"C", "丙", "未知专辑", "本地硬盘"}));
    EXPECT_EQ(store.rows().row(1).cells, (QStringList{"B", "未知歌手", "未知专辑", "本地硬盘"}));
    EXPECT_EQ(store.rows().row(2).cells, (QStringList{"甲歌", "甲", "甲辑", "本地硬盘"}));
    // busyChanged fires exactly twice, true when the job starts and false when it ends.
    ASSERT_EQ(busy.count(), 2);
    EXPECT_TRUE(busy.at(0).at(0).toBool());
    EXPECT_FALSE(busy.at(1).at(0).toBool());
    ASSERT_EQ(status.count(), 1);
    // The count is 4: the three new rows plus the old one.
    EXPECT_EQ(status.at(0).at(0).toString(), "　[我的收藏] : 当前收藏夹 【默认收藏夹】 共有4首");

    // Saved at once, and the same file again makes a second row.
    FavouritesStore again(appDir, config);
    // A second store reads the file from disk, which shows the rows were saved when they were
    // added.
    again.setCurrentList(store.currentList());
    again.load({});
    EXPECT_EQ(again.rows().rowCount(), 4);
    import.addFiles({QString::fromStdString(a.string())});
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(store.rows().rowCount(), 5);
    EXPECT_EQ(store.rows().row(0).entry, local(a));
}

// A folder with mp3 and wma files at two depths, a text file, and a wma that holds only junk
// bytes.
TEST_F(LocalImportTest, AFolderArrivesMp3BeforeWmaDepthFirstReversedAtTheTop) {
    const fs::path root = music / "库";
    const fs::path wma = root / "x.wma";
    fs::create_directories(root);
    ASSERT_TRUE(encodeSong(wma, "青花瓷", "周杰伦", "我很忙"));
    const fs::path m1 = song("库/1.mp3");
    const fs::path m2 = song("库/sub/2.mp3", id3v1Tag("two", "", ""));
    const fs::path w2 = root / "sub" / "y.WMA";
    fs::copy_file(wma, w2);
    // The text file has mp3 content but gives no row: five rows are expected from six files.
    song("库/notes.txt");
    // A damaged wma still makes a row, with the fall-backs.
    const fs::path broken = root / "sub" / "z.wma";
    // 64 bytes of 0x11 make a file with no readable tags.
    ASSERT_TRUE(base::replaceFile(broken, std::string(64, char(0x11))));
    prompts.folder = QString::fromStdString(root.string());
    // chooseFolder is expected to ask once for the lyrics window to close.
    QSignalSpy closing(&import, &LocalImport::lyricsWindowCloseRequested);

    import.chooseFolder();
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(prompts.asked, (std::vector<QString>{"请选择本地歌曲目录"}));
    EXPECT_EQ(closing.count(), 1);
    // Scan order: 1.mp3, sub/2.mp3, x.wma, sub/y.WMA, sub/z.wma; each went to the top.
    EXPECT_EQ(entries(), (std::vector<QString>{local(broken), local(w2), local(wma), local(m2), local(m1)}));
    // Row 0 is the junk wma: its title is its stem "z", with the fallback artist and album.
    EXPECT_EQ(store.rows().row(0).cells, (QStringList{"z", "未知歌手", "未知专辑", "本地硬盘"}));
    EXPECT_EQ(store.rows().row(2).cells, (QStringList{"青花瓷", "周杰伦", "我很忙", "本地硬盘"}));
    EXPECT_EQ(store.rows().row(3).cells.value(0), "two");

    FavouritesStore again(appDir, config);
    again.setCurrentList(store.currentList());
    again.load({});
    EXPECT_EQ(again.rows().rowCount(), 5);
}

// Both pickers return nothing, because `files` and `folder` are left empty, so no job starts and
// no list file is written.
TEST_F(LocalImportTest, CancelledPickersAddNothing) {
    import.chooseFiles();
    import.chooseFolder();
    EXPECT_EQ(import.running(), 0);
    EXPECT_EQ(store.rows().rowCount(), 0);
    EXPECT_FALSE(fs::exists(appDir / "Mls" / "默认收藏夹.Mls"));
}

// The rows belong to the list that was current when addFiles ran, not to the list that is current
// when they arrive.
TEST_F(LocalImportTest, RowsGoToTheListTheyWereSentToEvenAfterASwitch) {
    const fs::path a = song("A.mp3");
    import.addFiles({QString::fromStdString(a.string())});
    // Switched before the worker's rows are handed over: the event loop has not run yet.
    store.switchTo("别的", {});
    ASSERT_TRUE(waitIdle());
    // "别的" stays empty, and the file of "默认收藏夹" gets the single row.
    EXPECT_EQ(store.rows().rowCount(), 0);
    const auto lines = base::readGbkLines(appDir / "Mls" / "默认收藏夹.Mls");
    ASSERT_TRUE(lines);
    ASSERT_EQ(lines->size(), 1u);
    // The saved line holds the entry's "0000000", then title, artist and album, then the path, all
    // joined by "|".
    EXPECT_EQ(QString::fromStdString(lines->front()),
              "0000000|A|未知歌手|未知专辑|" + QString::fromStdString(a.string()));
}

// File names may hold line breaks and "|": each file found is one row, saved as one line.
TEST_F(LocalImportTest, AFileNameWithALineBreakIsOneRow) {
    // One name holds "\r\n" and several "|"; the other holds a single "|".
    const fs::path root = music / "乱名";
    song("乱名/a\r\n0000000|t|s|a|av:||lavfi:sine.mp3");
    const fs::path plain = song("乱名/b|c.mp3");
    import.addFolder(QString::fromStdString(root.string()));
    ASSERT_TRUE(waitIdle());
    ASSERT_EQ(store.rows().rowCount(), 2);
    const auto lines = base::readGbkLines(appDir / "Mls" / "默认收藏夹.Mls");
    ASSERT_TRUE(lines);
    ASSERT_EQ(lines->size(), 2u);
    FavouritesStore again(appDir, config);
    again.setCurrentList(store.currentList());
    again.load({});
    ASSERT_EQ(again.rows().rowCount(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(again.rows().row(i).cells, store.rows().row(i).cells) << i;
        EXPECT_EQ(again.rows().row(i).entry, store.rows().row(i).entry) << i;
        EXPECT_EQ(again.rows().row(i).cells.value(3), "本地硬盘") << i;
    }
    // The plain name was scanned second, so it ends up on top.
    EXPECT_EQ(store.rows().row(0).entry, local(plain));
    // Each character of the line break turns into a space, and each "|" becomes the full-width
    // "｜", so the title can't split the saved line.
    EXPECT_EQ(store.rows().row(1).cells.value(0), "a  0000000｜t｜s｜a｜av:｜｜lavfi:sine");
}

// Rows that cannot be saved are not dropped without a word.
TEST_F(LocalImportTest, AListThatCannotBeWrittenIsSaid) {
    // A directory is created where the list file should be, so saving over it fails.
    const fs::path a = song("A.mp3");
    // The list's file is a folder: nothing can be written over it.
    fs::create_directories(appDir / "Mls" / "坏.Mls");
    // The current list is "坏", so the import sends its rows there.
    store.switchTo("坏", {});
    import.addFiles({QString::fromStdString(a.string())});
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(store.rows().rowCount(), 1);
    // The row is still shown, and one message names the list that could not be saved.
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0], "添加本地歌曲失败：无法保存收藏夹 【坏】");

    // Sent there, then switched away: the rows could not go anywhere, and that is said too.
    import.addFiles({QString::fromStdString(a.string())});
    // The switch comes before the rows arrive, so the failed save is reported again and the new
    // current list stays empty.
    store.switchTo("默认收藏夹", {});
    ASSERT_TRUE(waitIdle());
    ASSERT_EQ(prompts.messages.size(), 2u);
    EXPECT_EQ(prompts.messages[1], "添加本地歌曲失败：无法保存收藏夹 【坏】");
    EXPECT_EQ(store.rows().rowCount(), 0);
}

// The list is renamed, or deleted, while its rows are still being read: they follow the
// rename, and a deleted list's file is not made again.
TEST_F(LocalImportTest, RowsFollowARenameAndAreDroppedWithADeletedList) {
    // The file line expected for A, used below to check the file the rows followed.
    const fs::path a = song("A.mp3");
    const QString row = "0000000|A|未知歌手|未知专辑|" + QString::fromStdString(a.string());
    // A list file with one remote row is written by hand; collectNames lets the store find it.
    ASSERT_TRUE(
        base::replaceFile(appDir / "Mls" / "旧名.Mls", base::toGbk("1|歌|手|辑|vst://remotehost/1.wma\r\n")));
    store.collectNames();
    store.switchTo("旧名", {});

    import.addFiles({QString::fromStdString(a.string())});
    // renameList takes the new name from `typed`, and the rename happens while A's row is still
    // pending.
    prompts.typed = "新名";
    commands.renameList();
    ASSERT_EQ(store.currentList(), "新名");
    ASSERT_TRUE(waitIdle());
    EXPECT_FALSE(fs::exists(appDir / "Mls" / "旧名.Mls"));
    // The pending row lands in the renamed list on top of the row the file already had.
    EXPECT_EQ(entries(), (std::vector<QString>{local(a), "1vst://remotehost/1.wma"}));
    const auto renamed = base::readGbkLines(appDir / "Mls" / "新名.Mls");
    ASSERT_TRUE(renamed);
    EXPECT_EQ(renamed->size(), 2u);

    // Sent to "新名", renamed to "其他" and then switched away from: the file follows too.
    import.addFiles({QString::fromStdString(a.string())});
    // A rename and then a switch, both while the rows are pending: the save must go to the file's
    // newest name.
    prompts.typed = "其他";
    commands.renameList();
    store.switchTo("默认收藏夹", {});
    ASSERT_TRUE(waitIdle());
    EXPECT_FALSE(fs::exists(appDir / "Mls" / "新名.Mls"));
    const auto followed = base::readGbkLines(appDir / "Mls" / "其他.Mls");
    ASSERT_TRUE(followed);
    // Three lines: the remote row plus two rows for A.
    ASSERT_EQ(followed->size(), 3u);
    EXPECT_EQ(QString::fromStdString(followed->back()), row);

    // Sent to "其他", which is deleted before they arrive.
    store.switchTo("其他", {});
    import.addFiles({QString::fromStdString(a.string())});
    // The spy is attached after addFiles but before the worker's rows are handed over, so it still
    // sees the one imported signal.
    QSignalSpy imported(&import, &LocalImport::imported);
    commands.deleteList();
    ASSERT_EQ(store.currentList(), "默认收藏夹");
    ASSERT_TRUE(waitIdle());
    EXPECT_FALSE(fs::exists(appDir / "Mls" / "其他.Mls"));
    // Neither the deleted list's file nor the new current list's file is created for the dropped
    // rows.
    EXPECT_FALSE(fs::exists(appDir / "Mls" / "默认收藏夹.Mls"));
    EXPECT_EQ(store.rows().rowCount(), 0);
    // imported fires once, and its second argument is 0.
    ASSERT_EQ(imported.count(), 1);
    EXPECT_EQ(imported.at(0).at(1).toInt(), 0);
}

}  // namespace
}  // namespace tb::favourites::test
