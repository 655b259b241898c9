#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// Waits until `process` has printed `line` (or ended); returns everything it printed.
QByteArray waitFor(QProcess& process, const QByteArray& line, int ms = 15000) {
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
    QString socket() const { return dir.filePath("probe.socket"); }
    QTemporaryDir dir;
};

TEST_F(SingleInstanceTest, SecondStartHandsOverAndEnds) {
    QProcess first;
    first.start(PROBE, {socket(), "first"});
    ASSERT_TRUE(waitFor(first, "ready").contains("ready"));

    QProcess second;
    second.start(PROBE, {socket(), "second"});
    ASSERT_TRUE(second.waitForFinished(15000));
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_TRUE(second.readAllStandardOutput().contains("handed-over"));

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
    env.insert("XDG_RUNTIME_DIR", dir.path());
    env.insert("XDG_CONFIG_HOME", dir.filePath("config"));
    env.insert("QT_QPA_PLATFORM", "offscreen");
    QProcess first;
    first.setProcessEnvironment(env);
    first.start(CLIENT, {});
    ASSERT_TRUE(first.waitForStarted());
    QDeadlineTimer deadline(20000);
    const QString socketPath = dir.filePath(QStringLiteral("Lyrafon-%1.socket").arg(::getuid()));
    while (!QFile::exists(socketPath) && !deadline.hasExpired())
        QThread::msleep(50);
    ASSERT_TRUE(QFile::exists(socketPath));

    QProcess second;
    second.setProcessEnvironment(env);
    second.start(CLIENT, {});
    EXPECT_TRUE(second.waitForFinished(15000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(first.state(), QProcess::Running);
    first.terminate();
    first.waitForFinished(5000);
}

}  // namespace
