// Transfers end to end: the real libcurl client against a loopback file host, real files
// in a temporary folder, the hand-overs delivered by a real event loop.

#include "core/downloads/downloadlistfile.h"
#include "core/downloads/downloads.h"
#include "core/downloads/transfertexts.h"

#include "base/files.h"
#include "core/config/hosts.h"
#include "core/shell/notices.h"
#include "core/shell/workers.h"
#include "filehost.h"
#include "fixtures/demoservice.h"
#include "fixtures/waitfor.h"
#include "platform/curlhttpclient.h"
#include "support/printcodes.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>

#include <optional>
#include <random>

// Lets gtest print QString values in failure messages as quoted UTF-8.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace tb::downloads {
namespace {

namespace fs = std::filesystem;
using downloads_test::FileHost;

// The same seed always gives the same bytes. The fixture seeds with the size, so every file size
// has fixed content and reruns match.
std::string randomBytes(size_t size, unsigned seed) {
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char& b : bytes)
        b = char(random() & 0xFF);
    return bytes;
}

// Files are compared by hash, so a failure prints 32 bytes instead of megabytes.
QByteArray sha256(const std::string& bytes) {
    return QCryptographicHash::hash(QByteArrayView(bytes.data(), qsizetype(bytes.size())),
                                    QCryptographicHash::Sha256);
}

class Transfers : public testing::Test {
protected:
    // 300 KiB is 307200 bytes, the file behind the "300KB" size and done cells.
    explicit Transfers(size_t size = 300 * 1024)
        : host(randomBytes(size, unsigned(size))) {
        // Points every download at the loopback host.
        hosts.fileBase = QString::fromStdString(host.fileBase());
        QObject::connect(&downloads, &Downloads::transferEnded,
                         [this](TransferEnd end) { ends.push_back(end); });
        QObject::connect(&downloads, &Downloads::statusShown, [this](const QString& t) { statusTexts << t; });
    }
    // Shut down in the destructor body, while the host, the list and the client they use still
    // exist.
    ~Transfers() override { workers.shutdown(); }

    QString downloadDir() const { return dir.path() + QStringLiteral("/My Download"); }
    // The song lands in Mywma under the download folder, named singer-title.wma from the row that
    // add() puts in.
    fs::path songFile() const { return fs::path(downloadDir().toStdString()) / "Mywma" / "歌手-歌名.wma"; }
    fs::path listFile() const { return fs::path(dir.path().toStdString()) / "download.list"; }
    // A missing file reads as empty, so size and prefix checks still work.
    std::string onDisk() const { return base::readFile(songFile()).value_or(std::string()); }
    void putOnDisk(const std::string& bytes) const {
        fs::create_directories(songFile().parent_path());
        ASSERT_TRUE(base::replaceFile(songFile(), bytes));
    }
    // Adds the song at the top of the list.
    void add(const QString& title = QStringLiteral("歌名")) {
        downloads.addTask(SongRow{QStringLiteral("歌手"), title, QStringLiteral("0000101|music/民歌/a.wav")},
                          downloadDir());
    }
    // Starts row `row` and waits for the end of its transfer.
    std::optional<TransferEnd> transfer(int row = 0) {
        // Counted before the start, so an earlier end is not taken for this one.
        const size_t before = ends.size();
        downloads.startStop(row);
        if (!fixtures::waitFor([&] { return ends.size() > before; }))
            return std::nullopt;
        // Lets events queued behind the end signal, such as status lines and notices, be handled
        // before the test checks them.
        QCoreApplication::processEvents();
        return ends.back();
    }
    const Task& row(int r = 0) const { return downloads.list().task(r); }

    FileHost host;
    QTemporaryDir dir;
    platform::CurlHttpClient http;
    shell::Workers workers;
    shell::Notices notices;
    config::Hosts hosts;
    // Built after everything it is given and destroyed before any of it.
    Downloads downloads{http, workers, notices, hosts, listFile()};
    std::vector<TransferEnd> ends;
    QStringList statusTexts;
};

TEST_F(Transfers, NewFileArrivesWholeAndIsStoredFinished) {
    add();
    EXPECT_EQ(statusTexts.last(), statusText(1));
    EXPECT_EQ(row().name, QStringLiteral("歌手-歌名.wma"));
    EXPECT_EQ(row().progress, QStringLiteral("0%"));

    EXPECT_EQ(transfer(), TransferEnd::Finished);
    EXPECT_EQ(onDisk(), host.content());
    EXPECT_EQ(row().state, TaskState::Finished);
    EXPECT_EQ(row().progress, QStringLiteral("100%"));
    EXPECT_EQ(row().size, QStringLiteral("300KB"));
    EXPECT_EQ(row().done, QStringLiteral("300KB"));
    EXPECT_EQ(notices.code(), shell::Notice::DownloadFinished);
    EXPECT_EQ(notices.popupTitle(), QStringLiteral("下载完毕"));
    EXPECT_EQ(notices.popupText(), QStringLiteral("歌手-歌名.wma已完成下载!"));
    EXPECT_TRUE(downloads.transferIdle());
    EXPECT_TRUE(downloads.remoteFound());
    // Nothing is on disk yet, so a HEAD is followed by a GET with no Range.
    EXPECT_EQ(host.requests(), (std::vector<std::string>{"HEAD", "GET"}));

    // The list on disk says finished, and loads so.
    const auto stored = readTasks(listFile());
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].progress, QStringLiteral("100%"));
    EXPECT_EQ(stored[0].state, TaskState::Finished);

    // A finished row starts nothing.
    downloads.startStop(0);
    EXPECT_FALSE(downloads.transferRunning());
    EXPECT_EQ(host.requests().size(), 2u);
}

TEST_F(Transfers, HalfAFileResumesFromItsSize) {
    // 307200 / 2 = 153600, so the GET asks "bytes=153600-" and 153600 body bytes follow.
    const size_t half = host.content().size() / 2;
    putOnDisk(host.content().substr(0, half));
    add();
    EXPECT_EQ(transfer(), TransferEnd::Finished);
    EXPECT_EQ(onDisk(), host.content());
    EXPECT_EQ(host.requests(), (std::vector<std::string>{"HEAD", "GET bytes=" + std::to_string(half) + "-"}));
    EXPECT_EQ(host.bodyBytesSent(), int64_t(host.content().size() - half));
    EXPECT_EQ(row().progress, QStringLiteral("100%"));
}

TEST_F(Transfers, ACompleteFileFetchesNoBody) {
    putOnDisk(host.content());
    add();
    // A file already whole needs only the HEAD. The end is Complete and the notice has the
    // DownloadFailed code, while its text names the file as finished.
    EXPECT_EQ(transfer(), TransferEnd::Complete);
    EXPECT_EQ(host.requests(), (std::vector<std::string>{"HEAD"}));
    EXPECT_EQ(onDisk(), host.content());
    EXPECT_EQ(row().state, TaskState::Finished);
    EXPECT_EQ(row().progress, QStringLiteral("100%"));
    EXPECT_EQ(notices.code(), shell::Notice::DownloadFailed);
    EXPECT_EQ(notices.popupTitle(), QStringLiteral("放弃下载"));
    EXPECT_EQ(notices.popupText(), QStringLiteral("歌手-歌名.wma已完成下载!"));
}

TEST_F(Transfers, AMissingFileLeavesTheTaskAsItWas) {
    host.setMode(FileHost::Mode::NotFound);
    add();
    // The whole task is copied, so the later equality shows that no cell changed.
    const Task before = row();
    EXPECT_EQ(transfer(), TransferEnd::NotFound);
    EXPECT_EQ(row(), before);
    EXPECT_EQ(row().state, TaskState::Waiting);
    EXPECT_FALSE(downloads.remoteFound());
    EXPECT_TRUE(downloads.transferIdle());
    EXPECT_FALSE(fs::exists(songFile()));
    EXPECT_EQ(host.requests(), (std::vector<std::string>{"HEAD"}));
    // Code 0 is the value nothing has raised.
    EXPECT_EQ(static_cast<int>(notices.code()), 0);  // never raised
}

TEST_F(Transfers, ARangeTheServerIgnoresStartsTheFileAfresh) {
    // In both modes the body starts at byte 0. The client must restart the file rather than
    // append, so the last request is a plain GET. Each pass adds a new row over the same file.
    for (auto mode : {FileHost::Mode::IgnoreRanges, FileHost::Mode::WrongRangeStart}) {
        host.setMode(mode);
        const size_t half = host.content().size() / 2;
        putOnDisk(host.content().substr(0, half));
        add();
        EXPECT_EQ(transfer(), TransferEnd::Finished);
        EXPECT_EQ(onDisk(), host.content()) << "never the whole file after the half";
        EXPECT_EQ(row().progress, QStringLiteral("100%"));
        const auto requests = host.requests();
        ASSERT_GE(requests.size(), 3u);
        EXPECT_EQ(requests.back(), "GET");
    }
}

TEST_F(Transfers, ABodyShortOfTheAnnouncedSizeStaysWaiting) {
    // The HEAD promises 100 bytes more than the body holds. The body ends short, so the row stays
    // waiting even though every real byte is on disk.
    host.setHeadExtra(100);
    add();
    EXPECT_EQ(transfer(), TransferEnd::Incomplete);
    EXPECT_EQ(row().state, TaskState::Waiting);
    EXPECT_NE(row().progress, QStringLiteral("100%"));
    EXPECT_EQ(onDisk(), host.content());
    EXPECT_NE(notices.code(), shell::Notice::DownloadFinished);
    EXPECT_EQ(readTasks(listFile()).at(0).state, TaskState::Waiting);
}

TEST_F(Transfers, StopMidwayThenResumeToAnIdenticalFile) {
    // Held at 102400, so the transfer is mid-body when it is stopped.
    host.holdAt(100 * 1024);
    add();
    downloads.startStop(0);
    EXPECT_EQ(row().state, TaskState::Transferring);
    EXPECT_FALSE(downloads.transferIdle());
    ASSERT_TRUE(fixtures::waitFor([&] { return host.holding(); }));

    // Any row asked for stops the transfer; the row in transfer goes back to waiting.
    downloads.startStop(-1);
    // The stop shows at once, before the worker's Stopped end arrives.
    EXPECT_TRUE(downloads.transferIdle());
    EXPECT_EQ(row().state, TaskState::Waiting);
    ASSERT_TRUE(fixtures::waitFor([&] { return !ends.empty(); }));
    EXPECT_EQ(ends.back(), TransferEnd::Stopped);
    EXPECT_EQ(row().state, TaskState::Waiting);
    const std::string partial = onDisk();
    // The partial file is at most the bytes sent before the hold.
    EXPECT_LE(partial.size(), 100u * 1024);
    EXPECT_EQ(partial, host.content().substr(0, partial.size()));

    host.release();
    // After release the restarted task resumes from the partial file.
    EXPECT_EQ(transfer(), TransferEnd::Finished);
    EXPECT_EQ(sha256(onDisk()), sha256(host.content()));
}

TEST_F(Transfers, ProgressCellsFollowTheBodyAndCountFromTheFilesSize) {
    // Half the file on disk: the progress starts at half, not at 0.
    const size_t half = host.content().size() / 2;
    putOnDisk(host.content().substr(0, half));
    // The hold is at 153600 + 20480 = 174080, about 56% of 307200. Progress therefore stays at or
    // above 50 and below 100 while the body is held.
    host.holdAt(int64_t(half) + 20 * 1024);
    add();
    downloads.startStop(0);
    // The done cell stays kUnknown until the first progress arrives.
    ASSERT_TRUE(fixtures::waitFor([&] { return row().done != kUnknown; }));
    EXPECT_EQ(row().size, QStringLiteral("300KB"));
    // "56%" becomes 56.
    const int percent = row().progress.chopped(1).toInt();
    EXPECT_GE(percent, 50);
    EXPECT_LT(percent, 100);
    EXPECT_EQ(row().state, TaskState::Transferring);
    host.release();
    ASSERT_TRUE(fixtures::waitFor([&] { return !ends.empty(); }));
    EXPECT_EQ(ends.back(), TransferEnd::Finished);
    EXPECT_EQ(onDisk(), host.content());
}

TEST_F(Transfers, LoadingTheListAgainStopsTheTransferFirst) {
    host.holdAt(64 * 1024);
    add();
    add(QStringLiteral("其他"));
    downloads.startStop(1);
    ASSERT_TRUE(fixtures::waitFor([&] { return host.holding(); }));
    // load() runs while row 1 is transferring.
    downloads.load();
    EXPECT_TRUE(downloads.transferIdle());
    ASSERT_EQ(downloads.list().rowCount(), 2);
    EXPECT_EQ(row(1).state, TaskState::Waiting);
    ASSERT_TRUE(fixtures::waitFor([&] { return !ends.empty(); }));
    EXPECT_EQ(ends.back(), TransferEnd::Stopped);
    host.release();
    EXPECT_EQ(transfer(1), TransferEnd::Finished);
    EXPECT_EQ(onDisk(), host.content());
    // Row 0 was never started.
    EXPECT_EQ(row(0).progress, QStringLiteral("0%"));
}

TEST_F(Transfers, TwoQuickStartsStartOneTransferAndStopIt) {
    // Held at byte 10, so the first start cannot finish before the second press stops it, and only
    // one Stopped end arrives.
    host.holdAt(10);
    add();
    downloads.startStop(0);
    downloads.startStop(0);
    ASSERT_TRUE(fixtures::waitFor([&] { return !ends.empty(); }));
    EXPECT_EQ(ends, (std::vector<TransferEnd>{TransferEnd::Stopped}));
    EXPECT_EQ(row().state, TaskState::Waiting);
    EXPECT_FALSE(downloads.transferRunning());
    // Lets the parked body go.
    host.release();
}

TEST_F(Transfers, RowsDeletedOrMovedDuringATransferKeepItOnItsRow) {
    host.holdAt(50 * 1024);
    add(QStringLiteral("歌名"));
    add(QStringLiteral("其他"));
    add(QStringLiteral("第三"));
    // Rows: 第三, 其他, 歌名. Start the bottom one.
    downloads.startStop(2);
    ASSERT_TRUE(fixtures::waitFor([&] { return host.holding(); }));

    // Deleting it while it runs keeps it; the row above it goes.
    downloads.deleteSelected({1, 2});
    ASSERT_EQ(downloads.list().rowCount(), 2);
    EXPECT_EQ(downloads.list().activeTask(), 1);
    EXPECT_EQ(row(1).name, QStringLiteral("歌手-歌名.wma"));

    // Moving it to the top and adding a task above it.
    EXPECT_EQ(downloads.moveToTop(1), 0);
    add(QStringLiteral("新的"));
    EXPECT_EQ(downloads.list().activeTask(), 1);

    host.release();
    ASSERT_TRUE(fixtures::waitFor([&] { return !ends.empty(); }));
    EXPECT_EQ(ends.back(), TransferEnd::Finished);
    EXPECT_EQ(row(1).name, QStringLiteral("歌手-歌名.wma"));
    EXPECT_EQ(row(1).progress, QStringLiteral("100%"));
    EXPECT_EQ(row(0).progress, QStringLiteral("0%"));
    EXPECT_EQ(row(2).progress, QStringLiteral("0%"));
    EXPECT_EQ(onDisk(), host.content());
}

TEST_F(Transfers, AFileThatCannotBeWrittenPutsTheTaskBackWithAStatusLine) {
    // A folder where the song file should be: no write can succeed, not even as root.
    fs::create_directories(songFile());
    add();
    EXPECT_EQ(transfer(), TransferEnd::WriteFailed);
    EXPECT_EQ(row().state, TaskState::Waiting);
    EXPECT_EQ(statusTexts.last(), writeFailedText());
    // The write fails before any GET, so only the HEAD reaches the host.
    EXPECT_EQ(host.requests(), (std::vector<std::string>{"HEAD"}));
}

TEST_F(Transfers, APlantedLinkOrFifoAtTheSongsPathIsNeitherFollowedNorWaitedOn) {
    fs::create_directories(songFile().parent_path());
    const fs::path elsewhere = fs::path(dir.path().toStdString()) / "profile";
    ASSERT_TRUE(base::replaceFile(elsewhere, "untouched"));
    // The song's path is a link to another file. The transfer fails and the target keeps its
    // bytes.
    fs::create_symlink(elsewhere, songFile());
    add();
    EXPECT_EQ(transfer(), TransferEnd::WriteFailed);
    EXPECT_EQ(base::readFile(elsewhere), "untouched");

    fs::remove(songFile());
    // A FIFO at the path: the transfer must end with WriteFailed instead of blocking on it.
    ASSERT_EQ(::mkfifo(songFile().c_str(), 0600), 0);
    EXPECT_EQ(transfer(), TransferEnd::WriteFailed);
    EXPECT_EQ(row().state, TaskState::Waiting);
}

TEST_F(Transfers, APlantedLinkInPlaceOfTheMywmaFolderIsNotFollowed) {
    const fs::path elsewhere = fs::path(dir.path().toStdString()) / "elsewhere";
    fs::create_directories(elsewhere);
    fs::create_directories(songFile().parent_path().parent_path());
    // Mywma is a link to an empty folder, which must stay empty.
    fs::create_symlink(elsewhere, songFile().parent_path());
    add();
    EXPECT_EQ(transfer(), TransferEnd::WriteFailed);
    EXPECT_TRUE(fs::is_empty(elsewhere)) << "nothing is written through the link";
    EXPECT_EQ(row().state, TaskState::Waiting);
}

TEST_F(Transfers, AWriteFailingMidwayKeepsThePartialFile) {
    // A file size limit stands in for a full disk: writes beyond it fail with EFBIG.
    rlimit old{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    // SIGXFSZ is ignored, so a write past the limit fails with EFBIG instead of ending the
    // process.
    const auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    small.rlim_cur = 100 * 1024;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    add();
    const auto end = transfer();
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldSignal);

    EXPECT_EQ(end, TransferEnd::WriteFailed);
    EXPECT_EQ(row().state, TaskState::Waiting);
    EXPECT_EQ(statusTexts.last(), writeFailedText());
    const std::string partial = onDisk();
    // Exactly the 102400 bytes the limit allowed.
    EXPECT_EQ(partial, host.content().substr(0, 100 * 1024));

    // With room again the task resumes from the partial file.
    EXPECT_EQ(transfer(), TransferEnd::Finished);
    EXPECT_EQ(onDisk(), host.content());
}

TEST_F(Transfers, AReadOnlyFolderPutsTheTaskBack) {
    // root writes into read-only folders, so the test would not fail.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes into read-only folders";
    fs::create_directories(songFile().parent_path());
    fs::permissions(songFile().parent_path(), fs::perms::owner_read | fs::perms::owner_exec);
    add();
    EXPECT_EQ(transfer(), TransferEnd::WriteFailed);
    EXPECT_EQ(row().state, TaskState::Waiting);
    EXPECT_EQ(statusTexts.last(), writeFailedText());
    // Write permission is given back so the temporary folder can be removed.
    fs::permissions(songFile().parent_path(), fs::perms::owner_all);
}

TEST_F(Transfers, UnreadableTaskDataSendsNothing) {
    // Neither row's data can be read: the first has nothing after its "|", and the second names a
    // relative folder. Both end NotStarted with no request sent.
    downloads.list().setTasks({{QStringLiteral("a.wma"), kUnknown, kUnknown, kUnknown, QStringLiteral("0%"),
                                downloadDir() + QStringLiteral("|"), TaskState::Waiting},
                               {QStringLiteral("b.wma"), kUnknown, kUnknown, kUnknown, QStringLiteral("0%"),
                                QStringLiteral("relative|eA=="), TaskState::Waiting}});
    EXPECT_EQ(transfer(0), TransferEnd::NotStarted);
    EXPECT_EQ(transfer(1), TransferEnd::NotStarted);
    EXPECT_EQ(row(0).state, TaskState::Waiting);
    EXPECT_TRUE(host.requests().empty());
}

TEST_F(Transfers, TheListSurvivesARestartAndTheTaskResumes) {
    host.holdAt(64 * 1024);
    add();
    downloads.startStop(0);
    ASSERT_TRUE(fixtures::waitFor([&] { return host.holding(); }));
    downloads.startStop(0);
    ASSERT_TRUE(fixtures::waitFor([&] { return !ends.empty(); }));
    // Released only after the stop, so the stopped body does not run on.
    host.release();

    // A second program start: a new list from the same file.
    Downloads again{http, workers, notices, hosts, listFile()};
    again.load();
    ASSERT_EQ(again.list().rowCount(), 1);
    EXPECT_EQ(again.list().task(0).state, TaskState::Waiting);
    std::optional<TransferEnd> end;
    QObject::connect(&again, &Downloads::transferEnded, [&](TransferEnd e) { end = e; });
    again.startStop(0);
    ASSERT_TRUE(fixtures::waitFor([&] { return end.has_value(); }));
    EXPECT_EQ(end, TransferEnd::Finished);
    EXPECT_EQ(onDisk(), host.content());
}

class CutTransfers : public Transfers {
protected:
    // 5 MiB leaves room for twenty cuts of up to 400000 bytes each.
    CutTransfers()
        : Transfers(5 * 1024 * 1024) {}
};

TEST_F(CutTransfers, TwentyCutsThenAResumeGiveAnIdenticalFile) {
    add();
    // A fixed seed gives the same cut sizes on every run.
    std::mt19937 random(12345);
    for (int i = 0; i < 20; ++i) {
        const int64_t have = int64_t(onDisk().size());
        const int64_t left = int64_t(host.content().size()) - have;
        ASSERT_GT(left, 1);
        // Capped at left - 1, so no cut lets the file finish. A cut of 0 sends no body bytes at
        // all.
        host.cutNextAfter(
            std::uniform_int_distribution<int64_t>(0, std::min<int64_t>(left - 1, 400000))(random));
        ASSERT_EQ(transfer(), TransferEnd::Incomplete) << "cut " << i;
        EXPECT_EQ(row().state, TaskState::Waiting);
        const std::string partial = onDisk();
        // After every cut the file on disk is still a prefix of the host's file.
        ASSERT_EQ(partial, host.content().substr(0, partial.size())) << "cut " << i;
    }
    EXPECT_EQ(transfer(), TransferEnd::Finished);
    EXPECT_EQ(sha256(onDisk()), sha256(host.content()));
    EXPECT_EQ(row().progress, QStringLiteral("100%"));
}

TEST(DemoServiceTransfer, AChineseAddressArrivesWhole) {
    fixtures::DemoService service;
    QTemporaryDir dir;
    platform::CurlHttpClient http;
    shell::Workers workers;
    shell::Notices notices;
    config::Hosts hosts;
    hosts.fileBase = service.fileBase();
    Downloads downloads{http, workers, notices, hosts, fs::path(dir.path().toStdString()) / "download.list"};
    std::optional<TransferEnd> end;
    QObject::connect(&downloads, &Downloads::transferEnded, [&](TransferEnd e) { end = e; });

    downloads.addTask(SongRow{QStringLiteral("林晓月"), QStringLiteral("茉莉花"),
                              QStringLiteral("0000101|music/民歌/茉莉花.wav")},
                      dir.path());
    downloads.startStop(0);
    ASSERT_TRUE(fixtures::waitFor([&] { return end.has_value(); }));
    EXPECT_EQ(end, TransferEnd::Finished);
    const auto song = base::readFile(fs::path(dir.path().toStdString()) / "Mywma" / "林晓月-茉莉花.wma");
    ASSERT_TRUE(song);
    // The demo service's file is checked only by its first four bytes, "RIFF".
    EXPECT_EQ(song->substr(0, 4), "RIFF");
    EXPECT_EQ(downloads.list().task(0).progress, QStringLiteral("100%"));
    // No fixture destructor does this here, so the workers are shut down while downloads and its
    // client still exist.
    workers.shutdown();
}

}  // namespace
}  // namespace tb::downloads
