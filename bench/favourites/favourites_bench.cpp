// Logging in with a long favourites list: the whole program against the demo service, a
// list of N rows planted as the current list, the login button pressed as the user does.
// Prints the longest time the UI thread went without turning its event loop (no repaint
// can happen meanwhile) from the press until the login has settled (its notice and first
// section page included), and again while the list is shown; then the wall and CPU time
// of loading the list once more, as a switch to it does. Goal: no stall over 50 ms for any
// list up to 10,000 rows. The first run of a process is the one a user meets: its first
// notice sound loads the player library on a thread of its own meanwhile (a few hundred ms,
// during which no thread can be made; the UI thread must not wait for that). Wall times
// count every other process on the machine: note the load average beside them.
// With --import=N, after the last login: importing a `.Mls` file of N rows and a folder of
// N song files into the list on show, the longest stall of each (goal <= 50 ms).
// Run by hand: bench_favourites [ROWS…] [--import=N]   (default 600 2000 10000; 0 is an empty list)

#include "app/config/logindialog.h"
#include "app/favourites/favouritesview.h"
#include "app/shell/mainwindow.h"
#include "base/files.h"
#include "base/gbk.h"
#include "base/xmldocument.h"
#include "core/favourites/favouritecommands.h"
#include "core/favourites/favouritesstore.h"
#include "core/favourites/localimport.h"
#include "fixtures/demoservice.h"
#include "platform/mpvprobe.h"
#include "support/recordingprompts.h"
#include "support/testprogram.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The longest gap between two turns of the event loop while it runs.
class StallWatch {
public:
    StallWatch() {
        tick_.setTimerType(Qt::PreciseTimer);
        tick_.setInterval(1);
        QObject::connect(&tick_, &QTimer::timeout, [this] {
            const qint64 now = clock_.nsecsElapsed();
            longest_ = std::max(longest_, now - last_);
            last_ = now;
        });
    }
    void start() {
        clock_.start();
        last_ = 0;
        longest_ = 0;
        tick_.start();
    }
    // The longest gap in ms.
    double stop() {
        tick_.stop();
        return double(longest_) / 1e6;
    }

private:
    QTimer tick_;
    QElapsedTimer clock_;
    qint64 last_ = 0;
    qint64 longest_ = 0;
};

double threadCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

std::string listOf(int rows) {
    std::string bytes;
    for (int i = 0; i < rows; ++i) {
        const std::string n = std::to_string(i);
        bytes += tb::base::toGbk(std::to_string(1000000 + i) + "|第" + n + "首 送别的歌|歌手" +
                                 std::to_string(i % 97) + "|专辑" + std::to_string(i % 31) +
                                 "|vst://remotehost/music/" + n + ".mp3") +
                 "\r\n";
    }
    return bytes;
}

// A folder of `files` empty song files, made once for the folder import.
fs::path songFolder(const fs::path& root, int files) {
    const fs::path folder = root / "歌曲";
    fs::create_directories(folder);
    for (int i = 0; i < files; ++i) {
        const fs::path sub = folder / ("专辑" + std::to_string(i / 1000));
        if (i % 1000 == 0)
            fs::create_directories(sub);
        std::FILE* f = std::fopen((sub / ("歌手 - 第" + std::to_string(i) + "首.mp3")).c_str(), "wb");
        if (f)
            std::fclose(f);
    }
    return folder;
}

// The imports of the favourites menu into the list on show: a `.Mls` file of `rows` rows
// ("导入当前收藏夹") and a folder of `rows` song files ("添加本地歌曲目录").
void runImports(tb::test::TestProgram& program, int rows) {
    tb::gui::Program& p = *program.program;
    QTemporaryDir files;
    const fs::path root = files.path().toStdString();
    const fs::path mls = root / "导入.Mls";
    if (!tb::base::replaceFile(mls, listOf(rows)))
        return;
    const fs::path folder = songFolder(root, rows);
    StallWatch watch;

    const int before = p.favourites().rows().rowCount();
    program.prompts->file = QString::fromStdString(mls.string());
    watch.start();
    QTimer::singleShot(5, &p.favouriteCommands(), &tb::favourites::FavouriteCommands::importList);
    const bool mlsDone =
        QTest::qWaitFor([&] { return p.favourites().rows().rowCount() == before + rows; }, 30000);
    QTest::qWait(1000);
    const double atMls = watch.stop();

    const int beforeFolder = p.favourites().rows().rowCount();
    program.prompts->folder = QString::fromStdString(folder.string());
    watch.start();
    QTimer::singleShot(5, &p.localImport(), &tb::favourites::LocalImport::chooseFolder);
    const bool folderDone =
        QTest::qWaitFor([&] { return p.favourites().rows().rowCount() == beforeFolder + rows; }, 120000);
    QTest::qWait(1000);
    const double atFolder = watch.stop();
    std::printf("import rows=%d: longest_stall_ms: mls_file=%.1f%s song_folder=%.1f%s (goal <= 50)\n", rows,
                atMls, mlsDone ? "" : " (not finished)", atFolder, folderDone ? "" : " (not finished)");
    std::fflush(stdout);
}

bool run(int rows, const tb::fixtures::DemoService& service, unsigned long playerVersion, int importRows) {
    tb::test::TestProgram program;
    if (!tb::fixtures::pointConfigAt(program.dir.path(), service))
        return false;
    QTemporaryDir downloads;
    const fs::path appDir = program.dir.path().toStdString();
    {
        auto doc = tb::base::XmlDocument::load(appDir / "Config.xml");
        if (!doc)
            return false;
        doc->setAttribute(1, "Name", "demo");
        doc->setAttribute(5, "Mydownload", downloads.path().toStdString());
        doc->setAttribute(4, "Index", "默认收藏夹");
        if (!doc->save(appDir / "Config.xml"))
            return false;
    }
    fs::create_directories(appDir / "Mls");
    if (!tb::base::replaceFile(appDir / "Mls" / "默认收藏夹.Mls", listOf(rows)))
        return false;
    if (!program.create()) {
        std::fprintf(stderr, "the program was not created\n");
        return false;
    }
    tb::gui::Program& p = *program.program;
    // What the client's start-up check hands over, as its main does.
    program.player->setKnownVersion(playerVersion);
    // As the client starts: the main window, then the login dialog over it.
    p.showFirstWindow();
    tb::gui::LoginDialog* login = p.loginDialog();
    if (!QTest::qWaitFor([login] { return login->isVisible(); }, 10000)) {
        std::fprintf(stderr, "the login dialog did not open\n");
        return false;
    }
    login->passwordEdit->setText(QStringLiteral("demo123"));

    StallWatch watch;
    watch.start();
    QElapsedTimer pressClock;
    qint64 pressNs = 0;
    QTimer::singleShot(5, login->loginButton, [&] {
        pressClock.start();
        login->loginButton->click();
        pressNs = pressClock.nsecsElapsed();
    });
    const bool loggedIn = QTest::qWaitFor([login] { return login->closedByLogin(); }, 20000);
    // The login's follow-ups (its notice, the first section page) come in after it.
    QTest::qWait(2000);
    const double atLogin = watch.stop();
    // Then the list is shown, as the user goes to it.
    watch.start();
    QTimer::singleShot(5, &p.favouritesView(), &tb::gui::FavouritesView::showSection);
    QTest::qWait(500);
    const double atShow = watch.stop();

    // Loaded once more, as a switch to it does.
    QElapsedTimer loadClock;
    loadClock.start();
    const double cpu = threadCpuMs();
    p.favouritesView().loadCurrentList();
    const double loadCpu = threadCpuMs() - cpu;
    const double loadMs = double(loadClock.nsecsElapsed()) / 1e6;

    std::printf(
        "rows=%d logged_in=%s shown_rows=%d login_press_ms=%.1f longest_stall_ms: login=%.1f "
        "showing_the_list=%.1f; load_again_ms=%.1f (cpu %.1f) (goal <= 50)\n",
        rows, loggedIn ? "yes" : "no", p.favourites().rows().rowCount(), double(pressNs) / 1e6, atLogin,
        atShow, loadMs, loadCpu);
    std::fflush(stdout);
    if (importRows > 0)
        runImports(program, importRows);
    p.workers().shutdown();
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::vector<int> sizes;
    int importRows = 0;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--import=", 9) == 0)
            importRows = std::max(0, std::atoi(argv[i] + 9));
        else
            sizes.push_back(std::max(0, std::atoi(argv[i])));
    }
    if (sizes.empty())
        sizes = {600, 2000, 10000};
    // The client's start-up check of the player.
    const unsigned long playerVersion = tb::platform::MpvProbe::installedVersion();
    tb::fixtures::DemoService service;
    for (size_t i = 0; i < sizes.size(); ++i) {
        const int rows = sizes[i];
        if (!run(rows, service, playerVersion, i + 1 == sizes.size() ? importRows : 0)) {
            std::fprintf(stderr, "rows=%d: the run could not be set up\n", rows);
            return 1;
        }
    }
    return 0;
}
