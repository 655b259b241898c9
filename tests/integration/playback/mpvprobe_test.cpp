// The start-up check of the player library: found as the dynamic loader would find it, in
// real folders and the real loader cache, without loading it; and a library that is there but
// cannot be loaded, met at the first play in a process of its own.

#include "platform/mpvprobe.h"
#include "fixtures/wav.h"
#include "platform/librarysearch.h"
#include "platform/mpvlibrary.h"
#include "platform/mpvplayer.h"

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>

namespace tb::platform {
namespace {

namespace fs = std::filesystem;

// Reads at most `bytes` from the start of the file; a shorter file gives fewer bytes, and a file
// that cannot be opened gives an empty string, since the result is cut to what was actually read.
std::string head(const std::string& path, size_t bytes) {
    std::ifstream in(path, std::ios::binary);
    std::string out(bytes, '\0');
    in.read(out.data(), std::streamsize(bytes));
    out.resize(size_t(in.gcount()));
    return out;
}

// True only when the maps file opens and some mapped file's path contains "libmpv", which shows
// whether the library was loaded into this process.
bool libmpvLoaded() {
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libmpv");
}

// The start of a library built for this machine, and the same for another word size.
std::string ownElf() {
    // The first 4096 bytes of this test program, an ELF header of this machine's word size.
    return head("/proc/self/exe", 4096);
}
std::string foreignElf() {
    std::string bytes = ownElf();
    // Byte 4 of an ELF header is its class (1 for 32-bit, 2 for 64-bit), so swapping it gives a
    // header for the other word size.
    bytes[4] = bytes[4] == 2 ? 1 : 2;
    return bytes;
}

// Each case builds three folders that are searched in the order first, second, last. The expected
// version keeps the major number in the high 16 bits and the minor number in the low ones:
// libmpv.so.2.3.0 gives (2 << 16) | 3 = 131075.
TEST(LibrarySearch, FindsTheFileTheLoaderWouldOpen) {
    // What lies in the folders "first" (LD_LIBRARY_PATH), "second" (LD_LIBRARY_PATH) and
    // "last" (the system's): file name to content, or "->target" for a link.
    using Folder = std::map<std::string, std::string>;
    struct Case {
        const char* what;
        Folder first, second, last;
        // When this is null, the expected find is std::nullopt and the expected version is 0.
        const char* foundIn;  // null: not found
        unsigned long version;
    };
    const std::string own = ownElf();
    const Case cases[] = {
        {"nowhere", {}, {}, {}, nullptr, 0},
        {"a folder of LD_LIBRARY_PATH before the system's",
         {},
         {{"libmpv.so.2", own}},
         {{"libmpv.so.2", own}},
         "second",
         2u << 16},
        {"a link named for the whole version",
         {},
         {},
         {{"libmpv.so.2", "->libmpv.so.2.3.0"}, {"libmpv.so.2.3.0", own}},
         "last",
         (2u << 16) | 3},
        {"a library for another word size is passed over",
         {{"libmpv.so.2", foreignElf()}},
         {},
         {{"libmpv.so.2", own}},
         "last",
         2u << 16},
        {"a link that leads nowhere is passed over",
         {{"libmpv.so.2", "->libmpv.so.2.1.0"}},
         {{"libmpv.so.2", "->libmpv.so.2.1.0"}, {"libmpv.so.2.1.0", own}},
         {},
         "second",
         (2u << 16) | 1},
        {"a file that is no library stops the search: it fails at its load",
         {{"libmpv.so.2", "not a library"}},
         {{"libmpv.so.2", own}},
         {},
         "first",
         2u << 16},
        {"a library of another major version is not it",
         {{"libmpv.so.1", own}},
         {},
         {{"libmpv.so.3", own}},
         nullptr,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const fs::path root(dir.path().toStdString());
        for (const auto& [folder, files] :
             {std::pair{"first", &c.first}, {"second", &c.second}, {"last", &c.last}}) {
            fs::create_directories(root / folder);
            for (const auto& [name, content] : *files) {
                // A "->" entry becomes a symlink whose target is relative to its folder, so it
                // dangles when the folder has no such file.
                if (content.starts_with("->"))
                    fs::create_symlink(content.substr(2), root / folder / name);
                else
                    std::ofstream(root / folder / name, std::ios::binary) << content;
            }
        }
        // The cache path is never created, so only the listed folders can answer.
        const LibrarySearch search({(root / "first").string(), (root / "second").string()},
                                   (root / "no-cache").string(), {(root / "last").string()});
        const std::optional<std::string> found = search.find(MpvLibrary::kFileName);
        if (c.foundIn)
            EXPECT_EQ(found, (root / c.foundIn / MpvLibrary::kFileName).string());
        else
            EXPECT_EQ(found, std::nullopt);
        // Where nothing is found the probe reports 0, as in the "nowhere" and other-major cases.
        EXPECT_EQ(MpvProbe::installedVersion(search), c.version);
    }
}

TEST(MpvProbe, FindsTheInstalledLibraryThroughTheLoaderCacheWithoutLoadingIt) {
    // Only the host's real loader cache is searched, so this test needs libmpv installed on the
    // machine.
    const LibrarySearch cacheOnly({}, "/etc/ld.so.cache", {});
    ASSERT_TRUE(cacheOnly.find(MpvLibrary::kFileName).has_value());
    const unsigned long version = MpvProbe::installedVersion(cacheOnly);
    EXPECT_EQ(MpvProbe::installedVersion(), version);
    // The player reports the version the check found without opening the library.
    MpvPlayer player(nullptr, QStringLiteral("null"));
    player.setKnownVersion(version);
    // 131075, for example, reads back as "2.3".
    EXPECT_EQ(player.versionInfo(), QStringLiteral("%1.%2").arg(version >> 16).arg(version & 0xffff));
    // The check for a loaded libmpv runs before MpvLibrary::shared() is called below.
    EXPECT_FALSE(libmpvLoaded());
    // The version read from the file's name is the one the library itself reports.
    const MpvLibrary* library = MpvLibrary::shared();
    ASSERT_NE(library, nullptr);
    EXPECT_EQ(library->clientApiVersion(), version);
}

TEST(MpvProbe, APresentLibraryThatCannotBeLoadedFailsAtTheFirstPlay) {
    QTemporaryDir dir;
    const fs::path root(dir.path().toStdString());
    const std::string song = (root / "song.wav").string();
    std::ofstream(song, std::ios::binary) << fixtures::sineWav(2.0);
    // The installed libmpv supplies the cut-off copy, and libz stands as a real library of the
    // wrong kind.
    const std::optional<std::string> installed = LibrarySearch::ofThisProcess().find(MpvLibrary::kFileName);
    const std::optional<std::string> otherLibrary = LibrarySearch::ofThisProcess().find("libz.so.1");
    ASSERT_TRUE(installed && otherLibrary);
    const unsigned long version = MpvProbe::installedVersion();

    struct Case {
        const char* what;
        // Where nothing is written, the folder stays empty, so the child finds the installed
        // library.
        std::string libraryBytes;  // what lies as libmpv.so.2 first on LD_LIBRARY_PATH; empty: nothing
        QString installed;
        QString lastText;
    };
    // A broken file still counts as installed: its name, libmpv.so.2, carries major 2 with no
    // minor, which reads as "2.0". The last line the child prints is its final status text.
    const Case cases[] = {
        {"the installed library", "", QStringLiteral("%1.%2").arg(version >> 16).arg(version & 0xffff),
         QStringLiteral("正在播放")},
        {"a cut-off copy of it", head(*installed, 64 * 1024), QStringLiteral("2.0"),
         QStringLiteral("连接失败")},
        {"another library under its name", head(*otherLibrary, size_t(fs::file_size(*otherLibrary))),
         QStringLiteral("2.0"), QStringLiteral("连接失败")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The index taken from the address difference names each folder, lib-0 to lib-2, so no
        // case sees another's file.
        const fs::path folder = root / ("lib-" + std::to_string(&c - cases));
        fs::create_directories(folder);
        if (!c.libraryBytes.empty())
            std::ofstream(folder / MpvLibrary::kFileName, std::ios::binary) << c.libraryBytes;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("LD_LIBRARY_PATH"), QString::fromStdString(folder.string()));
        QProcess child;
        child.setProcessEnvironment(env);
        // PLAY_CHILD names the child program, which plays the song and prints an "installed=" line
        // first and its status text last.
        child.start(QStringLiteral(PLAY_CHILD), {QString::fromStdString(song)});
        ASSERT_TRUE(child.waitForFinished(20000));
        EXPECT_EQ(child.exitCode(), 0);
        const QStringList lines =
            QString::fromUtf8(child.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
        // With fewer than two lines the child's stderr is printed to explain why.
        ASSERT_GE(lines.size(), 2) << child.readAllStandardError().toStdString();
        EXPECT_EQ(lines.front(), QStringLiteral("installed=") + c.installed);
        EXPECT_EQ(lines.back(), c.lastText) << lines.join(u' ').toStdString();
    }
}

}  // namespace
}  // namespace tb::platform
