#include "core/favourites/favouritesstore.h"

#include "base/files.h"
#include "core/config/configdocument.h"
#include "core/config/configkeys.h"
#include "core/shell/workers.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>

namespace tb::favourites {
namespace {

namespace fs = std::filesystem;
using catalogue::CatalogueListModel;

class FavouritesStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::copy_file(fs::path(TONEBROOK_SOURCE_DIR) / "dist" / "Config.xml", appDir / "Config.xml");
        ASSERT_TRUE(config.load(appDir / "Config.xml"));
    }

    void write(const fs::path& relative, std::string_view bytes) {
        fs::create_directories((appDir / relative).parent_path());
        ASSERT_TRUE(base::replaceFile(appDir / relative, bytes));
    }
    // `Index` as the file on disk holds it.
    QString savedIndex() const {
        config::ConfigDocument saved;
        return saved.load(appDir / "Config.xml") ? saved.read(config::Key::CurrentList) : QString();
    }
    std::vector<QString> entries() {
        std::vector<QString> out;
        for (int i = 0; i < store.rows().rowCount(); ++i)
            out.push_back(store.rows().row(i).entry);
        return out;
    }

    QTemporaryDir dir;
    fs::path appDir{dir.path().toStdString()};
    config::ConfigDocument config;
    FavouritesStore store{appDir, config};
};

TEST_F(FavouritesStoreTest, ASavedListLoadsBackWithItsRowsInOrder) {
    store.setCurrentList("我的歌");
    store.rows().setRows({
        {{"一", "甲", "A", "Lyrafon"}, "1vst://remotehost/music/1.wav", 0},
        {{"二", "乙", "B", "本地硬盘"}, "0000000/home/u/My Music/二.mp3", 1},
        {{"三", "丙", "C", "Lyrafon"}, "3vst://remotehost/music/3.wav", 0},
    });
    ASSERT_TRUE(store.save());
    EXPECT_TRUE(fs::exists(appDir / "Mls" / "我的歌.Mls"));

    FavouritesStore again(appDir, config);
    again.setCurrentList(store.currentList());
    again.load({});
    ASSERT_EQ(again.rows().rowCount(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(again.rows().row(i).cells, store.rows().row(i).cells) << i;
        EXPECT_EQ(again.rows().row(i).entry, store.rows().row(i).entry) << i;
        EXPECT_EQ(again.rows().row(i).icon, 0) << i;
    }
    EXPECT_EQ(again.statusText(), "　[我的收藏] : 当前收藏夹 【我的歌】 共有3首");
}

TEST_F(FavouritesStoreTest, LoadingMarksThePlayingRowAndStoresTheIndex) {
    write("Mls/默认收藏夹.Mls",
          "0000000|b|s|a|/M/B.wav\r\n5|a|s|a|vst://remotehost/a.wav\r\n0000000|c|s|a|/m/b.wav\r\n");
    store.setCurrentList({});
    store.load("0000000/m/b.WAV");
    EXPECT_EQ(store.currentList(), "默认收藏夹");
    EXPECT_EQ(entries(),
              (std::vector<QString>{"0000000/m/b.wav", "5vst://remotehost/a.wav", "0000000/M/B.wav"}));
    // Letter case is ignored: both spellings of the playing file are marked.
    EXPECT_EQ(store.rows().row(0).icon, 1);
    EXPECT_EQ(store.rows().row(1).icon, 0);
    EXPECT_EQ(store.rows().row(2).icon, 1);
    EXPECT_EQ(savedIndex(), "默认收藏夹");

    store.switchTo("其他", {});
    EXPECT_EQ(store.rows().rowCount(), 0);
    EXPECT_EQ(savedIndex(), "其他");
}

TEST_F(FavouritesStoreTest, NamesComeFromTheFilesWhateverTheirLetterCase) {
    store.collectNames();
    EXPECT_EQ(store.names(), QStringList{"默认收藏夹"});
    EXPECT_TRUE(fs::is_directory(appDir / "Mls"));
    EXPECT_TRUE(fs::is_empty(appDir / "Mls"));
    // The first save of the default list creates its file.
    store.setCurrentList("默认收藏夹");
    ASSERT_TRUE(store.save());
    EXPECT_EQ(base::readFile(appDir / "Mls" / "默认收藏夹.Mls").value(), "");
}

TEST_F(FavouritesStoreTest, AnotherSpellingOfFolderAndFileIsFoundAndKept) {
    write("mls/Rock.MLS", "1|t|s|a|vst://remotehost/x.wav\r\n");
    write("mls/a.b.Mls", "1|t|s|a|vst://remotehost/y.wav\r\n");
    write("mls/notes.txt", "");
    store.collectNames();
    EXPECT_EQ(store.names(), (QStringList{"Rock", "a"}));
    EXPECT_FALSE(fs::exists(appDir / "Mls"));

    store.setCurrentList("Rock");
    store.load({});
    ASSERT_EQ(store.rows().rowCount(), 1);
    store.rows().appendRow({{"t2", "s", "a", "本地硬盘"}, "0000000/p.wav", 0});
    ASSERT_TRUE(store.save());
    EXPECT_EQ(base::readFile(appDir / "mls" / "Rock.MLS").value(),
              "0000000|t2|s|a|/p.wav\r\n1|t|s|a|vst://remotehost/x.wav\r\n");

    // "a" is listed, but there is no "a.Mls": an empty list.
    store.switchTo("a", {});
    EXPECT_EQ(store.rows().rowCount(), 0);
}

TEST_F(FavouritesStoreTest, AFailedSaveLeavesWhatIsOnDiskWhole) {
    // The list's file is a folder with a file in it: nothing can be renamed over it.
    write("Mls/默认收藏夹.Mls/keep", "kept");
    store.setCurrentList("默认收藏夹");
    store.rows().appendRow({{"t", "s", "a", "本地硬盘"}, "0000000/p.wav", 0});
    EXPECT_FALSE(store.save());
    EXPECT_EQ(base::readFile(appDir / "Mls" / "默认收藏夹.Mls" / "keep").value(), "kept");
    EXPECT_EQ(store.rows().rowCount(), 1);
    int files = 0;
    for (const auto& entry : fs::directory_iterator(appDir / "Mls")) {
        (void)entry;
        ++files;
    }
    EXPECT_EQ(files, 1) << "no temporary file is left behind";

    // Where the folder cannot be made (a file holds its name), saving fails quietly too.
    QTemporaryDir other;
    const fs::path otherDir(other.path().toStdString());
    ASSERT_TRUE(base::replaceFile(otherDir / "MLS", "not a folder"));
    FavouritesStore blocked(otherDir, config);
    blocked.setCurrentList(store.currentList());
    blocked.collectNames();
    EXPECT_EQ(blocked.names(), QStringList{"默认收藏夹"});
    EXPECT_FALSE(blocked.save());
    EXPECT_EQ(base::readFile(otherDir / "MLS").value(), "not a folder");
}

// Every login loads the list `Index` names: Config.xml is not written again for that (a
// save flushes the file to disk, on the UI thread), but a list of another name is stored.
TEST_F(FavouritesStoreTest, LoadingTheListIndexNamesLeavesConfigXmlAlone) {
    write("Mls/其他.Mls", "1|t|s|a|vst://remotehost/1.wav\r\n");
    ASSERT_TRUE(config.write(config::Key::CurrentList, "其他"));
    ASSERT_TRUE(config.save());
    FavouritesStore atLogin(appDir, config);
    atLogin.setCurrentList(config.read(config::Key::CurrentList));
    const auto inode = [this] {
        struct stat st {};
        return ::stat((appDir / "Config.xml").c_str(), &st) == 0 ? st.st_ino : ino_t(0);
    };
    const ino_t before = inode();
    atLogin.load({});
    ASSERT_EQ(atLogin.rows().rowCount(), 1);
    EXPECT_EQ(inode(), before) << "Config.xml was rewritten";

    atLogin.switchTo("默认收藏夹", {});
    EXPECT_NE(inode(), before);
    EXPECT_EQ(savedIndex(), "默认收藏夹");
    const ino_t switched = inode();
    atLogin.load({});
    EXPECT_EQ(inode(), switched);
    atLogin.switchTo("其他", {});
    EXPECT_EQ(savedIndex(), "其他");
}

TEST_F(FavouritesStoreTest, AnIndexThatWouldLeaveTheFolderStandsForTheDefaultList) {
    write("secret.Mls", "1|secret|s|a|vst://remotehost/s.wav\r\n");
    write("Mls/默认收藏夹.Mls", "2|default|s|a|vst://remotehost/d.wav\r\n");
    for (const char* index : {"../secret", "/tmp/x", "..", "a/b"}) {
        store.setCurrentList(index);
        store.load({});
        EXPECT_EQ(store.currentList(), "默认收藏夹") << index;
        ASSERT_EQ(store.rows().rowCount(), 1) << index;
        EXPECT_EQ(store.rows().row(0).cells.value(0), "default") << index;
        EXPECT_EQ(savedIndex(), "默认收藏夹") << index;
    }
    // The folder never hands out a file outside itself, whoever asks, nor another list's:
    // such a name has no file at all.
    for (const char* name : {"../secret", "..", "a/b"})
        EXPECT_TRUE(store.folder().file(name).empty()) << name;
    EXPECT_EQ(store.folder().file("secret").parent_path(), store.folder().path());
}

}  // namespace
}  // namespace tb::favourites

namespace tb::favourites {
namespace {

// The login reads the list on a worker: what it reads is what load() gives, whenever it is
// first needed, and a later load wins over it.
TEST_F(FavouritesStoreTest, ABackgroundLoadGivesWhatALoadGives) {
    write("Mls/默认收藏夹.Mls",
          "1|歌一|甲|A|vst://remotehost/1.wma\r\n2|歌二|乙|B|vst://remotehost/2.wma\r\n");
    write("Mls/别的.Mls", "3|歌三|丙|C|vst://remotehost/3.wma\r\n");
    shell::Workers workers;
    store.loadInBackground("2vst://remotehost/2.wma", workers);
    EXPECT_TRUE(store.loading());
    // Arrived on the event loop's next turn.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !store.loading(); }, 10000));
    EXPECT_EQ(entries(), (std::vector<QString>{"2vst://remotehost/2.wma", "1vst://remotehost/1.wma"}));
    EXPECT_EQ(store.rows().row(0).icon, 1);
    EXPECT_EQ(store.rows().row(1).icon, 0);
    EXPECT_EQ(savedIndex(), "默认收藏夹");

    // Needed before it arrives: waited for.
    store.rows().clear();
    store.loadInBackground({}, workers);
    EXPECT_EQ(store.statusText(), "　[我的收藏] : 当前收藏夹 【默认收藏夹】 共有2首");
    EXPECT_FALSE(store.loading());

    // A switch meanwhile: the switch's list stays.
    store.loadInBackground({}, workers);
    store.switchTo("别的", {});
    QTest::qWait(100);
    workers.shutdown();
    QCoreApplication::processEvents();
    EXPECT_EQ(entries(), (std::vector<QString>{"3vst://remotehost/3.wma"}));
    EXPECT_EQ(store.currentList(), "别的");
}

// An import's long list is written on the saver thread; whoever reads the file next sees it.
TEST_F(FavouritesStoreTest, ABackgroundSaveIsWrittenBeforeTheFileIsUsedAgain) {
    std::vector<Row> rows;
    for (int i = 0; i < 20000; ++i)
        rows.push_back({{"歌", "手", "辑", "Lyrafon"}, QString::number(i) + "vst://remotehost/x.wma", 0});
    store.rows().setRows(rows);
    std::atomic<int> answers{0};
    std::atomic<bool> written{false};
    store.saveInBackground([&](bool saved) {
        written = saved;
        ++answers;
    });
    // A newer save replaces one still waiting and answers for it.
    store.rows().removeRowsAt({0});
    store.saveInBackground([&](bool) { ++answers; });
    FavouritesStore again(appDir, config);
    ASSERT_TRUE(base::readFile(store.folder().file("默认收藏夹")));
    again.load({});
    EXPECT_EQ(again.rows().rowCount(), 19999);
    EXPECT_EQ(answers.load(), 2);
    EXPECT_TRUE(written.load());

    // A list that cannot be written says so.
    fs::remove(appDir / "Mls" / "默认收藏夹.Mls");
    fs::create_directories(appDir / "Mls" / "默认收藏夹.Mls");
    std::atomic<int> failed{0};
    store.saveInBackground([&](bool saved) { failed = saved ? 1 : 2; });
    store.folder();
    EXPECT_EQ(failed.load(), 2);
}

}  // namespace
}  // namespace tb::favourites
