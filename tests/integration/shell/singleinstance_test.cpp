/*
 * Checks that a second start hands over to the running copy, by starting the probe program at
 * PROBE and the client at CLIENT as separate processes on a socket inside a per-test temporary
 * folder and reading what they print. waitFor polls a process's output until an expected line
 * appears. The name tests change the environment through EnvironmentScope, which puts every
 * variable back when the test ends, and check which folder defaultName picks.
 */
#include "platform/singleinstance.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <tuple>
#include <vector>

namespace {

// Waits until `process` has printed `line` (or ended); returns everything it printed.
QByteArray waitFor(QProcess& process, const QByteArray& line, int ms = 15000) {
    // Polls in 100 ms steps, keeping everything read so far, and stops early once the line appears
    // or the process has ended; output that arrives on the last step is appended on return.
    QByteArray out;
    QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired()) {
        process.waitForReadyRead(100);
        out += process.readAllStandardOutput();
        if (out.contains(line) || process.state() == QProcess::NotRunning)
            break;
    }
    return out + process.readAllStandardOutput();
}

class SingleInstanceTest : public ::testing::Test {
protected:
    // Each test's temporary folder gives it its own socket, so tests never meet each other's
    // copies.
    QString socket() const { return dir.filePath("probe.socket"); }
    QTemporaryDir dir;
};

TEST_F(SingleInstanceTest, SecondStartHandsOverAndEnds) {
    QProcess first;
    first.start(PROBE, {socket(), "first"});
    // The second start only begins after ready, so a listener is already in place.
    ASSERT_TRUE(waitFor(first, "ready").contains("ready"));

    QProcess second;
    second.start(PROBE, {socket(), "second"});
    ASSERT_TRUE(second.waitForFinished(15000));
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_TRUE(second.readAllStandardOutput().contains("handed-over"));

    // On the hand-over the first copy prints activated and quits with code 0.
    EXPECT_TRUE(waitFor(first, "activated").contains("activated"));
    EXPECT_TRUE(first.waitForFinished(15000));
    EXPECT_EQ(first.exitCode(), 0);
}

TEST_F(SingleInstanceTest, SecondStartDoesNotWaitForABusyCopy) {
    QProcess first;
    first.start(PROBE, {socket(), "busy"});
    ASSERT_TRUE(waitFor(first, "ready").contains("ready"));

    QProcess second;
    second.start(PROBE, {socket(), "second"});
    ASSERT_TRUE(second.waitForFinished(15000));
    EXPECT_TRUE(second.readAllStandardOutput().contains("handed-over"));
    // The busy copy was still asleep when the second start ended, and still gets the message.
    const QByteArray out = waitFor(first, "activated");
    EXPECT_TRUE(out.contains("awake"));
    EXPECT_TRUE(out.contains("activated"));
    EXPECT_TRUE(first.waitForFinished(15000));
}

TEST_F(SingleInstanceTest, StaleSocketFromACrashedCopyIsTakenOver) {
    {
        // Leaves an empty file at the socket path before any copy runs; the probe must still
        // become the first copy.
        QFile stale(socket());
        ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    }
    QProcess first;
    first.start(PROBE, {socket(), "first"});
    EXPECT_TRUE(waitFor(first, "ready").contains("ready"));
    first.kill();
    first.waitForFinished();
    // The killed copy left its socket and lock behind; the next start is the first again.
    QProcess next;
    next.start(PROBE, {socket(), "first"});
    EXPECT_TRUE(waitFor(next, "ready").contains("ready"));
    next.kill();
    next.waitForFinished();
}

TEST_F(SingleInstanceTest, TheClientRunsOnce) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The runtime folder is the temporary folder, so the client's socket appears there under a
    // name built from the user id.
    env.insert("XDG_RUNTIME_DIR", dir.path());
    env.insert("XDG_CONFIG_HOME", dir.filePath("config"));
    env.insert("QT_QPA_PLATFORM", "offscreen");
    QProcess first;
    first.setProcessEnvironment(env);
    first.start(CLIENT, {});
    ASSERT_TRUE(first.waitForStarted());
    QDeadlineTimer deadline(20000);
    const QString socketPath = dir.filePath(QStringLiteral("Lyrafon-%1.socket").arg(::getuid()));
    // Polls every 50 ms, for up to 20 seconds, until the running client has created its socket.
    while (!QFile::exists(socketPath) && !deadline.hasExpired())
        QThread::msleep(50);
    ASSERT_TRUE(QFile::exists(socketPath));

    QProcess second;
    second.setProcessEnvironment(env);
    second.start(CLIENT, {});
    // The second client must end on its own with code 0 while the first keeps running.
    EXPECT_TRUE(second.waitForFinished(15000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(first.state(), QProcess::Running);
    first.terminate();
    first.waitForFinished(5000);
}

}  // namespace

// Sets environment variables for one test and puts the old values back.
class EnvironmentScope {
public:
    void set(const char* name, const QByteArray& value) {
        // Records the old value and whether it was set at all, so an unset variable is unset again
        // rather than left empty.
        saved_.emplace_back(name, qgetenv(name), qEnvironmentVariableIsSet(name));
        qputenv(name, value);
    }
    ~EnvironmentScope() {
        // Restores newest first, so a variable set twice ends at the value it had before the first
        // set.
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (std::get<2>(*it))
                qputenv(std::get<0>(*it), std::get<1>(*it));
            else
                qunsetenv(std::get<0>(*it));
        }
    }

private:
    std::vector<std::tuple<const char*, QByteArray, bool>> saved_;
};

TEST(SingleInstanceName, NeverLiesInAFolderOtherUsersCanWrite) {
    QTemporaryDir root;
    const QString shared = root.filePath("tmp"), home = root.filePath("home");
    ASSERT_TRUE(QDir().mkpath(shared) && QDir().mkpath(home));
    ::chmod(QFile::encodeName(shared).constData(), 01777);
    EnvironmentScope env;
    // TMPDIR points at a world-writable sticky folder, and XDG_CACHE_HOME is emptied, so HOME
    // decides the cache folder.
    env.set("TMPDIR", QFile::encodeName(shared));
    env.set("HOME", QFile::encodeName(home));
    env.set("XDG_CACHE_HOME", "");

    struct Case {
        const char* what;
        QByteArray runtime;
    };
    const Case cases[] = {{"no runtime folder", ""},
                          {"a runtime folder anyone may write", QFile::encodeName(shared)},
                          {"a runtime folder that does not exist", QFile::encodeName(root.filePath("gone"))}};
    for (const Case& c : cases) {
        env.set("XDG_RUNTIME_DIR", c.runtime);
        const QString name = tb::platform::SingleInstance::defaultName();
        // Whatever the runtime folder, the name falls back under HOME's .cache/tonebrook, and that
        // folder must carry no group or other permission bits, mode & 077 being zero.
        EXPECT_TRUE(name.startsWith(home + "/.cache/tonebrook/")) << c.what << ": " << name.toStdString();
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(home + "/.cache/tonebrook").constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 077, 0u) << c.what;
    }

    // A private runtime folder is the first choice.
    const QString runtime = root.filePath("runtime");
    ASSERT_TRUE(QDir().mkpath(runtime));
    ::chmod(QFile::encodeName(runtime).constData(), 0700);
    env.set("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
    EXPECT_TRUE(tb::platform::SingleInstance::defaultName().startsWith(runtime + "/"));
}

TEST(SingleInstanceName, WithoutANameNoStartWaitsOrListens) {
    tb::platform::SingleInstance instance{QString()};
    EXPECT_FALSE(instance.handOver());
    EXPECT_FALSE(instance.listen());
}
