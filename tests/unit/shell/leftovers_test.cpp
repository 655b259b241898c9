#include "core/shell/leftovers.h"

#include "base/files.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

namespace tb::shell {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> entries(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir))
        names.push_back(e.path().filename().string());
    // Sorting makes the comparisons below independent of the order the folder is read in.
    std::sort(names.begin(), names.end());
    return names;
}

// The id of a process that has ended.
std::string endedProcess() {
    // The child exits at once and waitpid reaps it, so the id returned names no running process.
    const pid_t pid = ::fork();
    if (pid == 0)
        ::_exit(0);
    ::waitpid(pid, nullptr, 0);
    return std::to_string(pid);
}

TEST(Leftovers, StartUpRemovesStaleTemporariesBesideTheProgramAndInTheListFolder) {
    QTemporaryDir temp;
    const fs::path appDir(temp.path().toStdString());
    const fs::path lists = appDir / "MLS";  // an older spelling of the folder
    fs::create_directory(lists);
    const std::string dead = endedProcess();
    // The test's parent is running for as long as the test is, so temporaries tagged with its id
    // must survive.
    const std::string alive = std::to_string(::getppid());
    for (const fs::path& file :
         {appDir / "Config.xml", appDir / (".Config.xml.tmp." + dead + ".0"),
          appDir / (".download.list.tmp." + dead + ".3"), lists / "默认收藏夹.Mls",
          lists / (".默认收藏夹.Mls.tmp." + dead + ".1"), lists / (".摇滚.Mls.tmp." + alive + ".0")})
        ASSERT_TRUE(base::replaceFile(file, "x"));

    removeLeftoverFiles(appDir);
    EXPECT_EQ(entries(appDir), (std::vector<std::string>{"Config.xml", "MLS"}));
    EXPECT_EQ(entries(lists), (std::vector<std::string>{".摇滚.Mls.tmp." + alive + ".0", "默认收藏夹.Mls"}));

    // No list folder yet: nothing to do there, nothing made.
    QTemporaryDir fresh;
    removeLeftoverFiles(fresh.path().toStdString());
    EXPECT_TRUE(entries(fresh.path().toStdString()).empty());
}

}  // namespace
}  // namespace tb::shell
