/*
 * Checks the helpers that build and read a download task's texts. TaskData joins the folder and a
 * base64 form of the song's GBK address with "|". taskName and taskFile turn service texts into a
 * file name and a path under the folder's Mywma subfolder. taskUrl percent-encodes an address onto
 * the file base, and addressOfEntry finds the address in a list entry. Two more checks cover which
 * menu items a task's state enables and what opening a task's folder gives for finished and
 * unfinished rows.
 */
#include "core/downloads/taskdata.h"
#include "core/downloads/menustate.h"
#include "core/downloads/openfolder.h"

#include "base/base64.h"
#include "base/gbk.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>
#include <ostream>

// Lets Google Test print QString values as quoted UTF-8 in failure messages.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace tb::downloads {
namespace {

TEST(TaskData, DirectoryBarAndBase64OfTheGbkAddress) {
    const QString data =
        makeTaskData(QStringLiteral("/home/u/My Download"), QStringLiteral("music/民歌/茉莉花.wav"));
    // The address is kept as GBK bytes, so taskAddress returns those bytes as a std::string, not
    // as a QString.
    const std::string gbk = base::toGbk("music/民歌/茉莉花.wav");
    EXPECT_EQ(data, QStringLiteral("/home/u/My Download|") + QString::fromStdString(base::base64Encode(gbk)));
    // taskDir is everything before the last "|", which the next test relies on.
    EXPECT_EQ(taskDir(data), QStringLiteral("/home/u/My Download"));
    EXPECT_EQ(taskAddress(data), gbk);
}

TEST(TaskData, ADirectoryHoldingABarKeepsItsAddress) {
    const QString data = makeTaskData(QStringLiteral("/tmp/a|b"), QStringLiteral("x.wav"));
    // Because the split is at the last bar, "/tmp/a|b" stays whole; base64 text holds no "|".
    EXPECT_EQ(taskDir(data), QStringLiteral("/tmp/a|b"));
    EXPECT_EQ(taskAddress(data), std::string("x.wav"));
}

TEST(TaskData, UnreadableAddressesGiveNone) {
    // No data, no bar, an empty part after the bar, and parts the decoder refuses each give an
    // empty result.
    for (const QString& data : {QString(), QStringLiteral("/tmp"), QStringLiteral("/tmp|"),
                                QStringLiteral("/tmp|***"), QStringLiteral("/tmp|abc")})
        EXPECT_FALSE(taskAddress(data).has_value()) << data.toStdString();
}

TEST(TaskFile, NamesFromTheServiceStayInsideMywma) {
    struct Case {
        QString name;
        const char* file;
    };
    // Each "/" and NUL becomes "_", and a name of ".", ".." or nothing becomes "_". So every
    // result is a single name directly inside /d/Mywma; in ".._.._etc_passwd" only the slashes
    // changed.
    const Case cases[] = {
        {QStringLiteral("歌手-歌名.wma"), "/d/Mywma/歌手-歌名.wma"},
        {QStringLiteral("../../etc/passwd"), "/d/Mywma/.._.._etc_passwd"},
        {QStringLiteral(".."), "/d/Mywma/_"},
        {QStringLiteral("."), "/d/Mywma/_"},
        {QString(), "/d/Mywma/_"},
        {QStringLiteral("a") + QChar(u'\0') + QStringLiteral("b"), "/d/Mywma/a_b"},
        {QStringLiteral("AC/DC-Song.wma"), "/d/Mywma/AC_DC-Song.wma"},
    };
    for (const Case& c : cases) {
        // The folder is "/d"; taskFile itself adds Mywma.
        const auto file = taskFile(QStringLiteral("/d"), c.name);
        ASSERT_TRUE(file.has_value());
        EXPECT_EQ(file->string(), c.file);
    }
}

TEST(TaskFile, OnlyAnAbsoluteDirectoryHoldsFiles) {
    EXPECT_FALSE(taskFile(QString(), QStringLiteral("a.wma")).has_value());
    EXPECT_FALSE(taskFile(QStringLiteral("relative/dir"), QStringLiteral("a.wma")).has_value());
    // A drive-letter path is not absolute here, so it is refused like a relative one.
    EXPECT_FALSE(taskFile(QStringLiteral("C:\\My Download"), QStringLiteral("a.wma")).has_value());
}

TEST(TaskName, SingerTitleAndWmaWithoutBars) {
    EXPECT_EQ(taskName(QStringLiteral("林晓月"), QStringLiteral("茉莉花")),
              QStringLiteral("林晓月-茉莉花.wma"));
    // The bar is dropped and "/" becomes "_", as "A|B" and "x/y" show, so the name can neither add
    // fields to a list line nor leave its folder.
    EXPECT_EQ(taskName(QStringLiteral("A|B"), QStringLiteral("x/y")), QStringLiteral("AB-x_y.wma"));
}

// A task's texts come from the service and the settings: none of them may break its line
// of download.list or shift its fields.
TEST(TaskName, ATaskStaysOneLineOfTheList) {
    // CR and LF each become one space and the five bars vanish, so "x\r\n0|1|2|3|4|y" gives "x
    // 01234y".
    EXPECT_EQ(taskName(QStringLiteral("s"), QStringLiteral("x\r\n0|1|2|3|4|y")),
              QStringLiteral("s-x  01234y.wma"));
    // Blanks and tabs at the start of the singer are trimmed.
    EXPECT_EQ(taskName(QStringLiteral(" \ts"), QStringLiteral("t")), QStringLiteral("s-t.wma"));
    const QString data = makeTaskData(QStringLiteral("/d/a\r\nb|c"), QStringLiteral("x.wav"));
    // The folder's CRLF becomes two spaces, but its bar stays, since taskDir splits at the last
    // one.
    EXPECT_EQ(taskDir(data), QStringLiteral("/d/a  b|c"));
    EXPECT_EQ(taskAddress(data), std::string("x.wav"));
}

TEST(TaskUrl, PercentEncodedFileBaseAndAddress) {
    // Each byte of a non-ASCII GBK character is percent-encoded, and so is the space; "/" and
    // ASCII letters pass through.
    EXPECT_EQ(taskUrl(QStringLiteral("http://h/files/"), base::toGbk("music/民歌/a b.wav")),
              "http://h/files/music/%C3%F1%B8%E8/a%20b.wav");
}

TEST(AddressOfEntry, CatalogueAndFavouritesEntries) {
    EXPECT_EQ(addressOfEntry(QStringLiteral("0000101|music/民歌/茉莉花.wav")),
              QStringLiteral("music/民歌/茉莉花.wav"));
    // A favourites entry has no "|" after the id; the address starts after the host marker
    // instead.
    EXPECT_EQ(addressOfEntry(QStringLiteral("0000101vst://remotehost/music/x.wav")),
              QStringLiteral("music/x.wav"));
    // An entry holding a path on this computer has no service address and gives an empty string.
    EXPECT_EQ(addressOfEntry(QStringLiteral("0000000/home/u/a.mp3")), QString());
}

TEST(MenuState, StartAndStopByTheSelectedRowsIcon) {
    // Finished enables neither item, Transferring only the second, and Waiting only the first.
    EXPECT_EQ(startStopItems(TaskState::Finished), (StartStopItems{false, false}));
    EXPECT_EQ(startStopItems(TaskState::Transferring), (StartStopItems{false, true}));
    EXPECT_EQ(startStopItems(TaskState::Waiting), (StartStopItems{true, false}));
    // With no selected row there is no menu state at all.
    EXPECT_EQ(startStopItems(std::nullopt), std::nullopt);
}

TEST(OpenFolder, FinishedRowsRevealTheirFileOthersSayWhy) {
    QTemporaryDir dir;
    // The folder is the temporary directory, so the song file is looked for in its Mywma
    // subfolder.
    const QString data = makeTaskData(dir.path(), QStringLiteral("x.wav"));
    const std::filesystem::path folder = std::filesystem::path(dir.path().toStdString()) / "Mywma";
    Task task{QStringLiteral("歌手-歌名.wma"), {}, {}, {}, QStringLiteral("100%"), data, TaskState::Finished};

    // Before the file exists, the result says it is missing but still names the folder.
    EXPECT_EQ(folderOpening(task).kind, FolderOpening::Kind::FileMissing);
    EXPECT_EQ(folderOpening(task).folder, folder);

    std::filesystem::create_directories(folder);
    // Writing any bytes makes the file exist, and after that the row reveals it.
    std::ofstream(folder / "歌手-歌名.wma") << "song";
    const FolderOpening reveal = folderOpening(task);
    EXPECT_EQ(reveal.kind, FolderOpening::Kind::RevealFile);
    EXPECT_EQ(reveal.file, folder / "歌手-歌名.wma");

    // The state is checked before the file, so a Waiting row is NotFinished even though its file
    // is on disk.
    task.state = TaskState::Waiting;
    EXPECT_EQ(folderOpening(task).kind, FolderOpening::Kind::NotFinished);
    task.state = TaskState::Finished;
    // A relative folder gives no usable path, so the result is FileMissing with an empty folder.
    task.taskData = QStringLiteral("relative|eA==");
    EXPECT_EQ(folderOpening(task).kind, FolderOpening::Kind::FileMissing);
    EXPECT_TRUE(folderOpening(task).folder.empty());
}

}  // namespace
}  // namespace tb::downloads
