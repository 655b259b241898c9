// Saves that survive a kill: a child process saves Config.xml, a ".Mls" list or
// download.list in a loop, alternating two contents, and is killed with SIGKILL at a
// random moment. Afterwards the file must be whole, old or new, and read back as such;
// the temporary files of killed saves go at the next start.

#include "savecontents.h"

#include "base/files.h"
#include "core/config/configkeys.h"
#include "core/downloads/downloadlistfile.h"
#include "core/shell/leftovers.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>
#include <string>

namespace tb::savetest {
namespace {

namespace fs = std::filesystem;

constexpr int kKills = 50;

// A child saving in a loop, its stdout on a pipe.
class SavingChild {
public:
    SavingChild(SavedFile file, const fs::path& appDir) {
        int fds[2];
        if (::pipe(fds) != 0)
            return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(fds[1], STDOUT_FILENO);
            ::close(fds[0]);
            ::close(fds[1]);
            const std::string name = fileName(file);
            ::execl(TONEBROOK_SAVE_CHILD, TONEBROOK_SAVE_CHILD, name.c_str(), appDir.c_str(), nullptr);
            ::_exit(127);
        }
        ::close(fds[1]);
        out_ = fds[0];
    }
    ~SavingChild() {
        kill();
        if (out_ >= 0)
            ::close(out_);
    }
    bool started() const { return pid_ > 0 && out_ >= 0; }
    // Waits for `count` more completed saves; false when the child ended instead.
    bool awaitSaves(int count) {
        for (int i = 0; i < count; ++i) {
            char byte = 0;
            if (::read(out_, &byte, 1) != 1)
                return false;
        }
        return true;
    }
    // SIGKILL, and the child reaped. True when it was the kill that ended it.
    bool kill() {
        if (pid_ <= 0)
            return false;
        ::kill(pid_, SIGKILL);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
        return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    }

private:
    pid_t pid_ = -1;  // the child, -1 once reaped
    int out_ = -1;    // read end of its stdout
};

std::vector<std::string> temporaries(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        if (name.find(".tmp.") != std::string::npos)
            names.push_back(name);
    }
    return names;
}

// What a reader of the client makes of the file, as text to compare.
QStringList readBack(SavedFile file, const fs::path& path) {
    QStringList lines;
    switch (file) {
    case SavedFile::Config: {
        config::ConfigDocument doc;
        if (doc.load(path))
            lines << doc.read(config::Key::CurrentList);
        break;
    }
    case SavedFile::FavouriteList:
        for (const auto& row : favourites::readRows(path))
            lines << favourites::lineFromRow(row);
        break;
    case SavedFile::DownloadList:
        for (const auto& task : downloads::readTasks(path))
            lines << downloads::lineFromTask(task);
        break;
    }
    return lines;
}

QStringList expectedLines(SavedFile file, bool second) {
    QStringList lines;
    switch (file) {
    case SavedFile::Config: lines << configValue(second); break;
    case SavedFile::FavouriteList:
        for (const auto& row : listRows(second))
            lines << favourites::lineFromRow(row);
        break;
    case SavedFile::DownloadList:
        for (const auto& task : downloadTasks(second))
            lines << downloads::lineFromTask(task);
        break;
    }
    return lines;
}

class KilledSave : public testing::TestWithParam<SavedFile> {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        fs::create_directories(appDir / "Mls");
        fs::copy_file(fs::path(TONEBROOK_SOURCE_DIR) / "dist" / "Config.xml", appDir / "Config.xml");
        ASSERT_TRUE(config.load(appDir / "Config.xml"));
        // Both versions once through the client's writers, for the bytes to compare with;
        // the file is left at the first.
        ASSERT_TRUE(saveVersion(GetParam(), path(), config, true));
        second = base::readFile(path()).value();
        ASSERT_TRUE(saveVersion(GetParam(), path(), config, false));
        first = base::readFile(path()).value();
        ASSERT_NE(first, second);
    }
    fs::path path() const { return savedPath(appDir, GetParam()); }

    QTemporaryDir dir;
    fs::path appDir{dir.path().toStdString()};
    config::ConfigDocument config;
    std::string first;   // the file's bytes with the first version
    std::string second;  // and with the second
};

TEST_P(KilledSave, LeavesTheWholeOldOrTheWholeNewFileAndNoTemporaryAfterTheNextStart) {
    const SavedFile file = GetParam();
    std::mt19937 random(20261216u + unsigned(file));
    for (int kill = 0; kill < kKills; ++kill) {
        SavingChild child(file, appDir);
        ASSERT_TRUE(child.started());
        // Some saves done, then the kill lands somewhere inside a later one.
        ASSERT_TRUE(child.awaitSaves(int(random() % 4))) << "the saving child ended on its own";
        ::usleep(useconds_t(random() % 3000));
        ASSERT_TRUE(child.kill()) << "the saving child ended on its own";

        const auto bytes = base::readFile(path());
        ASSERT_TRUE(bytes.has_value()) << "kill " << kill << ": the file is gone";
        const bool isFirst = *bytes == first;
        const bool isSecond = *bytes == second;
        ASSERT_TRUE(isFirst || isSecond)
            << "kill " << kill << ": " << bytes->size() << " bytes, neither version";
        ASSERT_EQ(readBack(file, path()), expectedLines(file, isSecond)) << "kill " << kill;
    }
    // The next start removes whatever temporaries the kills left, and nothing else.
    const std::string kept = base::readFile(path()).value();
    // How many kills landed inside a save, for the record.
    RecordProperty("leftovers", int(temporaries(appDir).size() + temporaries(appDir / "Mls").size()));
    shell::removeLeftoverFiles(appDir);
    EXPECT_TRUE(temporaries(appDir).empty());
    EXPECT_TRUE(temporaries(appDir / "Mls").empty());
    EXPECT_EQ(base::readFile(path()).value_or(""), kept);
    config::ConfigDocument reloaded;
    EXPECT_TRUE(reloaded.load(appDir / "Config.xml"));
}

INSTANTIATE_TEST_SUITE_P(EachFile, KilledSave,
                         testing::Values(SavedFile::Config, SavedFile::FavouriteList,
                                         SavedFile::DownloadList),
                         [](const testing::TestParamInfo<SavedFile>& info) {
                             switch (info.param) {
                             case SavedFile::Config: return std::string("ConfigXml");
                             case SavedFile::FavouriteList: return std::string("FavouritesList");
                             case SavedFile::DownloadList: return std::string("DownloadList");
                             }
                             return std::string();
                         });

}  // namespace
}  // namespace tb::savetest
