#include "base/files.h"

#include "unit/base/tempdir.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <csignal>
#include <fstream>
#include <tuple>

namespace tb::base {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

void writeRaw(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

std::vector<std::string> entries(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

mode_t modeOf(const fs::path& path) {
    struct stat st {};
    ::stat(path.c_str(), &st);
    return st.st_mode & 07777;
}

TEST(Files, ReadFileGivesBytesOrNothing) {
    TempDir dir;
    writeRaw(dir / "a.bin", std::string("x\0\r\ny", 5));
    EXPECT_EQ(readFile(dir / "a.bin"), std::string("x\0\r\ny", 5));
    writeRaw(dir / "empty", "");
    EXPECT_EQ(readFile(dir / "empty"), std::string());
    EXPECT_FALSE(readFile(dir / "missing").has_value());
    EXPECT_FALSE(readFile(dir.path()).has_value());
    // A FIFO under a file's name is refused at once instead of waiting for a writer.
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    EXPECT_FALSE(readFile(dir / "fifo").has_value());
}

TEST(Files, ReadFileNeverTrustsTheAnnouncedSize) {
    TempDir dir;
    // A sparse file announcing 8 TiB holds nothing: reading it must neither reserve its
    // size nor read on past the limit.
    const fs::path sparse = dir / "sparse.Mls";
    writeRaw(sparse, "");
    std::error_code ec;
    fs::resize_file(sparse, uint64_t(8) << 40, ec);
    if (ec)
        GTEST_SKIP() << "no sparse files here: " << ec.message();
    EXPECT_FALSE(readFile(sparse).has_value());
    EXPECT_FALSE(readGbkLines(sparse).has_value());
    // The caller's limit counts what is there, to the byte.
    writeRaw(dir / "ten", "0123456789");
    EXPECT_EQ(readFile(dir / "ten", 10), "0123456789");
    EXPECT_FALSE(readFile(dir / "ten", 9).has_value());
    fs::resize_file(dir / "ten", 200000);
    EXPECT_FALSE(readFile(dir / "ten", 199999).has_value());
    EXPECT_EQ(readFile(dir / "ten", 200000)->size(), 200000u);
}

TEST(Files, ReplaceFileWritesAndLeavesNoTemporary) {
    TempDir dir;
    const fs::path target = dir / "Config.xml";
    const mode_t mask = ::umask(022);
    ASSERT_TRUE(replaceFile(target, "first"));
    ::umask(mask);
    EXPECT_EQ(readFile(target), "first");
    // Only the user reads what the programs write, whatever the umask.
    EXPECT_EQ(modeOf(target), 0600u);

    // A replaced file keeps its owner's bits and loses the rest.
    ::chmod(target.c_str(), 0640);
    ASSERT_TRUE(replaceFile(target, "second, longer"));
    EXPECT_EQ(readFile(target), "second, longer");
    EXPECT_EQ(modeOf(target), 0600u);
    ::chmod(target.c_str(), 0400);
    ASSERT_TRUE(replaceFile(target, "third"));
    EXPECT_EQ(modeOf(target), 0400u);
    ASSERT_TRUE(replaceFile(target, ""));
    EXPECT_EQ(readFile(target), "");
    EXPECT_EQ(entries(dir.path()), std::vector<std::string>{"Config.xml"});
}

// A name that fills what a file name may hold leaves no room for a temporary name made
// from all of it; the file is replaced all the same.
TEST(Files, ReplaceFileTakesNamesUpToTheLongestAFileMayHave) {
    TempDir dir;
    for (const size_t length : {200u, 240u, 255u}) {
        const std::string name = std::string(length - 4, 'n') + ".Mls";
        ASSERT_TRUE(replaceFile(dir / name, "one")) << length;
        ASSERT_TRUE(replaceFile(dir / name, "two")) << length;
        EXPECT_EQ(readFile(dir / name), "two");
        EXPECT_EQ(entries(dir.path()), std::vector<std::string>{name}) << length;
        fs::remove(dir / name);
    }
}

TEST(Files, ReplaceFileReplacesAPlantedLinkNotItsTarget) {
    TempDir dir;
    writeRaw(dir / "profile", "untouched");
    fs::create_symlink(dir / "profile", dir / "歌手-歌名.lrc");
    ASSERT_TRUE(replaceFile(dir / "歌手-歌名.lrc", "[00:01.00]line"));
    EXPECT_FALSE(fs::is_symlink(dir / "歌手-歌名.lrc"));
    EXPECT_EQ(readFile(dir / "歌手-歌名.lrc"), "[00:01.00]line");
    EXPECT_EQ(readFile(dir / "profile"), "untouched");

    // A dangling link is replaced too, and nothing appears where it pointed.
    fs::create_symlink(dir / "elsewhere", dir / "download.list");
    ASSERT_TRUE(replaceFile(dir / "download.list", "rows"));
    EXPECT_EQ(readFile(dir / "download.list"), "rows");
    EXPECT_FALSE(fs::exists(dir / "elsewhere"));
}

TEST(Files, FailedRenameKeepsTheOldEntryWhole) {
    // A non-empty directory cannot be renamed over, not even by root.
    TempDir dir;
    const fs::path target = dir / "list";
    fs::create_directory(target);
    writeRaw(target / "inside", "kept");
    EXPECT_FALSE(replaceFile(target, "new bytes"));
    EXPECT_TRUE(fs::is_directory(target));
    EXPECT_EQ(readFile(target / "inside"), "kept");
    EXPECT_EQ(entries(dir.path()), std::vector<std::string>{"list"});

    EXPECT_FALSE(replaceFile(dir / "no-such-dir" / "file", "x"));
}

TEST(Files, FailedWriteKeepsTheOldFileWhole) {
    // A file size limit makes the write itself fail, also for root. Done in a child
    // process so the limit does not reach the test runner.
    TempDir dir;
    const fs::path target = dir / "download.list";
    writeRaw(target, "old content\r\n");
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        const bool ok = replaceFile(target, std::string(1 << 20, 'n'));
        ::_exit(ok ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "replaceFile reported success";
    EXPECT_EQ(readFile(target), "old content\r\n");
    EXPECT_EQ(entries(dir.path()), std::vector<std::string>{"download.list"});
}

TEST(Files, PrivateReplacementIsReadableByTheOwnerOnly) {
    TempDir dir;
    const fs::path target = dir / "secret.key";
    writeRaw(target, "old");
    ::chmod(target.c_str(), 0644);
    ASSERT_TRUE(replaceFile(target, "new", true));
    EXPECT_EQ(readFile(target), "new");
    EXPECT_EQ(modeOf(target), 0600u);
    ASSERT_TRUE(replaceFile(dir / "fresh.key", "k", true));
    EXPECT_EQ(modeOf(dir / "fresh.key"), 0600u);
}

// A save killed half-way, for real: the file size limit's signal ends the child inside
// the write, leaving its temporary file behind.
pid_t killedWhileSaving(const fs::path& target) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        std::signal(SIGXFSZ, SIG_DFL);
        rlimit limit{4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        std::ignore = replaceFile(target, std::string(1 << 20, 'n'));  // the parent checks the file
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFSIGNALED(status) ? pid : -1;
}

TEST(Files, StaleTemporariesOfEndedProcessesAreRemoved) {
    TempDir dir;
    writeRaw(dir / "Config.xml", "whole");
    const pid_t killed = killedWhileSaving(dir / "Config.xml");
    ASSERT_GT(killed, 0);
    const std::vector<std::string> after = entries(dir.path());
    ASSERT_EQ(after.size(), 2u);
    const std::string leftover = after[0];
    ASSERT_TRUE(leftover.starts_with(".Config.xml.tmp." + std::to_string(killed) + ".")) << leftover;

    const std::string dead = std::to_string(killed);
    const std::string alive = std::to_string(::getppid());
    const std::string own = std::to_string(::getpid());
    const std::vector<std::string> removed = {
        leftover, ".默认收藏夹.Mls.tmp." + dead + ".12",
        ".download.list.tmp." + own + ".0",  // an older process that had this id
    };
    const std::vector<std::string> kept = {
        ".Config.xml.tmp." + alive + ".0",  // a save in progress elsewhere
        "Config.xml.tmp." + dead + ".0",      ".Config.xml.tmp." + dead,
        ".Config.xml.tmp.x" + dead + ".0",    ".tmp." + dead + ".0",
        ".Config.xml.tmp." + dead + ".0.bak",
    };
    for (const std::string& name : removed)
        writeRaw(dir / name, "x");
    for (const std::string& name : kept)
        writeRaw(dir / name, "x");
    fs::create_directory(dir / (".dir.tmp." + dead + ".0"));
    fs::create_symlink("Config.xml", dir / (".link.tmp." + dead + ".0"));

    removeStaleTemporaries(dir.path());
    std::vector<std::string> expected = kept;
    expected.push_back("Config.xml");
    expected.push_back(".dir.tmp." + dead + ".0");
    expected.push_back(".link.tmp." + dead + ".0");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(entries(dir.path()), expected);
    EXPECT_EQ(readFile(dir / "Config.xml"), "whole");
    removeStaleTemporaries(dir / "missing");
}

TEST(Files, GbkLinesRoundTripWithCrLf) {
    TempDir dir;
    const fs::path file = dir / "a.Mls";
    const std::vector<std::string> lines = {"中文", "", "abc", "𠀀"};
    ASSERT_TRUE(writeGbkLines(file, lines));
    EXPECT_EQ(readFile(file), "\xD6\xD0\xCE\xC4\r\n\r\nabc\r\n\x95\x32\x82\x36\r\n");
    EXPECT_EQ(readGbkLines(file), lines);

    ASSERT_TRUE(writeGbkLines(file, {}));
    EXPECT_EQ(readFile(file), "");
    EXPECT_FALSE(readGbkLines(dir / "missing").has_value());
}

TEST(Files, GbkLinesSplitAtCrLfLoneLfAndLoneCr) {
    struct Case {
        std::string bytes;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"", {}},
        {"\r\n", {""}},
        {"a\r\nb", {"a", "b"}},
        {"a\nb\n", {"a", "b"}},
        {"a\r\n\r\n", {"a", ""}},
        {"a\rb\r\n", {"a", "b"}},
        {"a\rb", {"a", "b"}},
        {"a\r", {"a"}},
        {"a\r\rb", {"a", "", "b"}},
        {"a\n\rb", {"a", "", "b"}},
        {"a\r\r\nb", {"a", "", "b"}},
        {"\r", {""}},
        {"\xD6\xD0\r\xCE\xC4\r", {"中", "文"}},
        {"\xD6\xD0\n\xCE\xC4", {"中", "文"}},
    };
    TempDir dir;
    for (const Case& c : cases) {
        writeRaw(dir / "f", c.bytes);
        EXPECT_EQ(readGbkLines(dir / "f"), c.lines) << c.bytes;
    }
}

TEST(Files, FindIgnoringCase) {
    TempDir dir;
    writeRaw(dir / "Config.XML", "");
    fs::create_directory(dir / "mls");
    writeRaw(dir / "a.txt", "");
    writeRaw(dir / "A.TXT", "");
    EXPECT_EQ(findIgnoringCase(dir.path(), "config.xml"), dir / "Config.XML");
    EXPECT_EQ(findIgnoringCase(dir.path(), "MLS"), dir / "mls");
    EXPECT_EQ(findIgnoringCase(dir.path(), "A.TXT"), dir / "A.TXT");
    EXPECT_EQ(findIgnoringCase(dir.path(), "a.txt"), dir / "a.txt");
    EXPECT_EQ(findIgnoringCase(dir.path(), "A.txt"), dir / "A.TXT");  // smallest name of the variants
    EXPECT_FALSE(findIgnoringCase(dir.path(), "nothing").has_value());
    EXPECT_FALSE(findIgnoringCase(dir / "missing", "x").has_value());
}

}  // namespace
}  // namespace tb::base
