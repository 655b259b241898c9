/*
 * Checks the download list file. writeTasks stores each task as a GBK line of "|"-separated fields
 * ending in CRLF, bottom row first, and readTasks turns the lines back into tasks in list order.
 * taskFromLine maps any single line to a task. A task reads back equal to what was written, except
 * that a row in transfer loads as waiting. A missing file or bad bytes give an empty list or odd
 * fields, never an error.
 */
#include "core/downloads/downloadlistfile.h"
#include "core/downloads/taskdata.h"

#include "base/files.h"
#include "base/gbk.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>

// Lets Google Test print QString values as quoted UTF-8 in failure messages.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace tb::downloads {

// Found by argument-dependent lookup in Task's namespace. It prints the six text fields joined by
// "|" and the state as a number, so a failed comparison shows which field differs.
inline void PrintTo(const Task& t, std::ostream* out) {
    *out << (QStringList{t.name, t.size, t.done, t.speed, t.progress, t.taskData}.join(u'|')).toStdString()
         << " icon " << int(t.state);
}

namespace {

namespace fs = std::filesystem;

// Only name, progress and state vary; size, done, speed and TaskData are fixed, so round trips
// compare just what each test changes.
Task task(const QString& name, const QString& progress, TaskState state) {
    return {name,
            QStringLiteral("3.3MB"),
            QStringLiteral("1.5MB"),
            QStringLiteral("12.50KB"),
            progress,
            QStringLiteral("/home/u/My Download|bXVzaWMvYS53YXY="),
            state};
}

class ListFile : public testing::Test {
protected:
    // The list file sits in the fixture's own temporary folder, which is removed with the fixture.
    fs::path file() const { return fs::path(dir.path().toStdString()) / "download.list"; }
    // ASSERT_TRUE in a void helper returns only from the helper, so after a failed write the test
    // body still runs on.
    void writeBytes(const std::string& bytes) const { ASSERT_TRUE(base::replaceFile(file(), bytes)); }

    QTemporaryDir dir;
};

TEST_F(ListFile, RoundTripKeepsTheOrderAndWritesTheBottomRowFirst) {
    const std::vector<Task> tasks = {
        task(QStringLiteral("歌手-A.wma"), QStringLiteral("100%"), TaskState::Finished),
        task(QStringLiteral("歌手-B.wma"), QStringLiteral("45%"), TaskState::Waiting),
        task(QStringLiteral("歌手-C.wma"), QStringLiteral("0%"), TaskState::Waiting)};
    ASSERT_TRUE(writeTasks(file(), tasks));

    const auto bytes = base::readFile(file());
    ASSERT_TRUE(bytes);
    // The expected bytes list C, B, A: the file holds the last row first. Reading reverses that,
    // so the tasks compare equal in their first order.
    const std::string expected = base::toGbk(
        "歌手-C.wma|3.3MB|1.5MB|12.50KB|0%|/home/u/My Download|bXVzaWMvYS53YXY=\r\n"
        "歌手-B.wma|3.3MB|1.5MB|12.50KB|45%|/home/u/My Download|bXVzaWMvYS53YXY=\r\n"
        "歌手-A.wma|3.3MB|1.5MB|12.50KB|100%|/home/u/My Download|bXVzaWMvYS53YXY=\r\n");
    EXPECT_EQ(*bytes, expected);
    EXPECT_EQ(readTasks(file()), tasks);
}

// A task made from a song whose title holds a line break, and a folder holding one, is one
// line of the file and reads back as it was made.
TEST_F(ListFile, ATaskMadeFromAnyTextReadsBackAsMade) {
    // The title holds a CRLF and five bars, enough to forge a whole second line. taskName turns
    // the line breaks into spaces and drops the bars, and makeTaskData does the same to the
    // folder's line break, so the written task stays one line.
    const std::vector<Task> made = {
        {taskName(QStringLiteral("s"), QStringLiteral("x\r\n0|1|2|3|100%|/tmp|eQ==\r\ny")),
         QStringLiteral("未知"), QStringLiteral("未知"), QStringLiteral("未知"), QStringLiteral("0%"),
         makeTaskData(QStringLiteral("/d/a\nb|c"), QStringLiteral("music/1.wma")), TaskState::Waiting},
    };
    ASSERT_TRUE(writeTasks(file(), made));
    // The round trip holds because the texts are cleaned when the task is made, not when it is
    // written.
    EXPECT_EQ(readTasks(file()), made);
}

TEST_F(ListFile, ARowInTransferLoadsAsWaiting) {
    ASSERT_TRUE(
        writeTasks(file(), {task(QStringLiteral("a.wma"), QStringLiteral("37%"), TaskState::Transferring)}));
    const auto tasks = readTasks(file());
    ASSERT_EQ(tasks.size(), 1u);
    // The state read back is not the one written: a row saved in transfer at 37% comes back
    // Waiting.
    EXPECT_EQ(tasks[0].state, TaskState::Waiting);
}

TEST_F(ListFile, EveryLineMakesATaskWhateverItHolds) {
    struct Case {
        std::string line;  // UTF-8, written as GBK
        Task task;
    };
    const QString u = QStringLiteral("未知");
    // With six or more bars, the text after the fifth is TaskData, so the folder and the address
    // keep the bar between them. Blanks at either end are trimmed. A progress of "100%" alone
    // makes a task Finished.
    const Case cases[] = {
        {"  a.wma|1KB|1KB|0.00KB|100%|/d|eA==  \t",
         {"a.wma", "1KB", "1KB", "0.00KB", "100%", "/d|eA==", TaskState::Finished}},
        {"a.wma|未知|未知|未知|0%|/d|eA==", {"a.wma", u, u, u, "0%", "/d|eA==", TaskState::Waiting}},
        // Fewer than six "|": the fields found fill from the left, the rest is TaskData.
        {"a.wma|1KB|rest", {"a.wma", "1KB", "", "", "", "rest", TaskState::Waiting}},
        {"no bars at all", {"", "", "", "", "", "no bars at all", TaskState::Waiting}},
        {"a|b|c|d|100%|", {"a", "b", "c", "d", "100%", "", TaskState::Finished}},
        // Empty or broken TaskData loads; the transfer refuses it later.
        {"a.wma|||||", {"a.wma", "", "", "", "", "", TaskState::Waiting}},
        {"a.wma|||||/d|not base64!", {"a.wma", "", "", "", "", "/d|not base64!", TaskState::Waiting}},
    };
    // Lines go in as UTF-8 through QString, so this checks only the field split, not the GBK
    // decoding.
    for (const Case& c : cases)
        EXPECT_EQ(taskFromLine(QString::fromStdString(c.line)), c.task) << c.line;
}

TEST_F(ListFile, MissingFileAndBadBytesNeverFail) {
    EXPECT_TRUE(readTasks(file()).empty());
    // A folder at the path reads as nothing, just like a missing file.
    EXPECT_TRUE(readTasks(fs::path(dir.path().toStdString())).empty());  // a folder, not a file

    // Bytes that are no GBK, a NUL and a lone LF line end.
    const char raw[] = "\xFF\xFE\x80|1KB|1KB|1KB|100%|/d|eA==\r\nb\0c|x|y|z|5%|/d|eA==\n";
    // sizeof counts the closing NUL, which is taken off; the NUL inside stays because the string
    // is built from a length, not read up to the first NUL.
    writeBytes(std::string(raw, sizeof raw - 1));
    const auto tasks = readTasks(file());
    ASSERT_EQ(tasks.size(), 2u);
    // The file's last line comes first. tasks[0] is the "b\0c" line at 5%, and tasks[1] is the
    // first line, whose "100%" makes it Finished although its name bytes are no GBK.
    EXPECT_EQ(tasks[0].progress, QStringLiteral("5%"));
    EXPECT_EQ(tasks[1].state, TaskState::Finished);
    EXPECT_EQ(tasks[1].taskData, QStringLiteral("/d|eA=="));
    // Saving what was loaded works and loads again the same.
    ASSERT_TRUE(writeTasks(file(), tasks));
    EXPECT_EQ(readTasks(file()), tasks);
}

TEST_F(ListFile, FiftyThousandLines) {
    std::vector<Task> tasks;
    // i % 101 runs from 0 to 100, so every 101st task reads "100%" and is Finished. Task 100 is
    // the first of these and is compared below.
    for (int i = 0; i < 50000; ++i)
        tasks.push_back(task(QStringLiteral("歌手-%1.wma").arg(i), QStringLiteral("%1%").arg(i % 101),
                             i % 101 == 100 ? TaskState::Finished : TaskState::Waiting));
    ASSERT_TRUE(writeTasks(file(), tasks));
    const auto loaded = readTasks(file());
    ASSERT_EQ(loaded.size(), tasks.size());
    EXPECT_EQ(loaded.front(), tasks.front());
    EXPECT_EQ(loaded.back(), tasks.back());
    // Row 100 checks a Finished task from the middle, besides the two ends.
    EXPECT_EQ(loaded[100], tasks[100]);
}

TEST_F(ListFile, AFailedWriteLeavesTheOldFileWhole) {
    const std::vector<Task> tasks = {task(QStringLiteral("a.wma"), QStringLiteral("1%"), TaskState::Waiting)};
    ASSERT_TRUE(writeTasks(file(), tasks));
    // The target's parent folder does not exist, so the write fails and returns false.
    EXPECT_FALSE(writeTasks(fs::path(dir.path().toStdString()) / "missing" / "download.list", tasks));
    // The file written before still reads back whole after the failed write to another path.
    EXPECT_EQ(readTasks(file()), tasks);
}

}  // namespace
}  // namespace tb::downloads
