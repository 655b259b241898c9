// Runs the tests in a Wayland session of their own: weston's headless back-end on a socket
// in a private runtime folder, and a private session bus (no service activation, so no
// desktop service of this machine starts on it) with a StatusNotifierWatcher, as a panel
// provides. Nothing touches the desktop of whoever runs them. Listing the tests needs none.

#include "session.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QStandardPaths>
#include <QThread>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace tb::test {
namespace {

WaylandSession session;

// A program the session needs, ended with it.
class Child {
public:
    // Starts `argv` with its output going to `log`; it inherits our open descriptors.
    bool start(const std::vector<std::string>& argv, const std::string& log) {
        std::vector<char*> args;
        for (const std::string& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        const int spawned = posix_spawnp(&pid_, args[0], &actions, nullptr, args.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (spawned != 0)
            pid_ = -1;
        return pid_ > 0;
    }
    bool running() const { return pid_ > 0 && waitpid(pid_, nullptr, WNOHANG) == 0; }
    ~Child() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }

private:
    pid_t pid_ = -1;  // -1 when none runs
};

bool found(const char* tool) {
    return !QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty();
}

bool waitUntil(const auto& ready, int ms = 10000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!ready()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// A session bus that only knows what is started on it.
const char* kBusConfig = R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=@DIR@</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)";

// Starts dbus-daemon with kBusConfig; its address, or empty.
std::string startBus(Child& daemon, const std::filesystem::path& dir) {
    std::string config = kBusConfig;
    config.replace(config.find("@DIR@"), 5, dir.string());
    const std::filesystem::path file = dir / "bus.conf";
    std::ofstream(file) << config;
    const std::filesystem::path address = dir / "bus.address";
    // dbus-daemon prints its address to a descriptor; a file is simplest to read back.
    const int out = open(address.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (out < 0)
        return {};
    const std::string fd = std::to_string(out);
    const bool started = daemon.start(
        {"dbus-daemon", "--nofork", "--nopidfile", "--config-file=" + file.string(), "--print-address=" + fd},
        (dir / "bus.log").string());
    close(out);
    std::string line;
    if (started)
        waitUntil([&] {
            std::ifstream in(address);
            return std::getline(in, line) && !line.empty();
        });
    return line;
}

// A panel's part: it hosts the items the watcher lists.
bool registerTrayHost() {
    QDBusConnection panel =
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("panel"));
    const QString watcher = QStringLiteral("org.kde.StatusNotifierWatcher");
    if (!waitUntil([&] { return panel.interface()->isServiceRegistered(watcher).value(); }))
        return false;
    const QString host = QStringLiteral("org.kde.StatusNotifierHost-%1-1").arg(getpid());
    if (!panel.registerService(host))
        return false;
    QDBusInterface sni(watcher, QStringLiteral("/StatusNotifierWatcher"), watcher, panel);
    sni.call(QStringLiteral("RegisterStatusNotifierHost"), host);
    return waitUntil([&] { return sni.property("IsStatusNotifierHostRegistered").toBool(); });
}

}  // namespace

const WaylandSession& waylandSession() {
    return session;
}

}  // namespace tb::test

int main(int argc, char** argv) {
    using namespace tb::test;
    ::testing::InitGoogleTest(&argc, argv);
    const bool listing = GTEST_FLAG_GET(list_tests);
    char folder[] = "/tmp/tb-wayland-XXXXXX";  // 0700, as a runtime folder must be
    const bool made = !listing && mkdtemp(folder) != nullptr;
    const std::filesystem::path dir = made ? folder : "";
    Child weston, bus, watcher;
    if (made && found("weston") && found("dbus-daemon")) {
        setenv("XDG_RUNTIME_DIR", folder, 1);
        const std::string log = (dir / "weston.log").string();
        weston.start({"weston", "--backend=headless-backend.so", "--socket=tb-wayland", "--idle-time=0",
                      "--no-config", "--width=1280", "--height=800"},
                     log);
        const bool listening = waitUntil([&] { return std::filesystem::exists(dir / "tb-wayland"); });
        const std::string address = startBus(bus, dir);
        if (listening && weston.running() && !address.empty()) {
            setenv("WAYLAND_DISPLAY", "tb-wayland", 1);
            setenv("XDG_SESSION_TYPE", "wayland", 1);
            setenv("QT_QPA_PLATFORM", "wayland", 1);
            setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
            unsetenv("DISPLAY");
            session.compositor = true;
            if (found("status-notifier-watcher"))
                watcher.start({"status-notifier-watcher"}, (dir / "watcher.log").string());
        }
    }
    if (!session.compositor)
        setenv("QT_QPA_PLATFORM", "offscreen", 1);  // the tests skip themselves
    int result = 0;
    {
        QApplication app(argc, argv);
        QApplication::setQuitOnLastWindowClosed(false);
        if (session.compositor && watcher.running())
            session.watcher = registerTrayHost();
        result = RUN_ALL_TESTS();
    }
    if (made)
        std::filesystem::remove_all(dir);
    return result;
}
