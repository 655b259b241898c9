// The song transfer and the credit check meet every fault. A transfer never writes an
// error page into the song, never writes past the size the host announced and can always
// be stopped; the credit check turns anything but a whole answer into the retry question.

#include "hostilefixture.h"

#include "base/files.h"
#include "base/gbk.h"
#include "core/config/hosts.h"
#include "core/config/useraccount.h"
#include "core/downloads/downloads.h"
#include "core/downloads/tallycheck.h"
#include "core/shell/notices.h"
#include "fixtures/waitfor.h"
#include "support/printcodes.h"

#include <QTemporaryDir>

#include <filesystem>
#include <optional>
#include <random>

namespace tb::hostile {
namespace {

namespace fs = std::filesystem;
using downloads::TransferEnd;

std::string songBytes() {
    std::mt19937 random(6);
    std::string bytes(20000, '\0');
    for (char& c : bytes)
        c = char(random());
    return bytes;
}

class TransferTest : public HostileTest {
protected:
    TransferTest() {
        hosts.fileBase = QString::fromStdString(server.base()) + QStringLiteral("files/");
        QObject::connect(&downloads, &downloads::Downloads::transferEnded,
                         [this](TransferEnd end) { this->end = end; });
        server.setBody(song, "application/octet-stream");
        downloads.addTask(downloads::SongRow{QStringLiteral("歌手"), QStringLiteral("歌名"),
                                             QStringLiteral("0000101|music/a.wma")},
                          dir.path());
    }
    ~TransferTest() override { workers.shutdown(); }
    fs::path songFile() const { return fs::path(dir.path().toStdString()) / "Mywma" / "歌手-歌名.wma"; }

    const std::string song = songBytes();
    QTemporaryDir dir;
    config::Hosts hosts;
    shell::Notices notices;
    downloads::Downloads downloads{http, workers, notices, hosts,
                                   fs::path(dir.path().toStdString()) / "download.list"};
    std::optional<TransferEnd> end;
};

// What is on disk afterwards.
enum class OnDisk {
    Nothing,        // no file was made
    Empty,          // the file was made, nothing written into it
    Part,           // less than the announced size, kept to be resumed
    Song,           // the song, byte for byte
    AnnouncedSize,  // exactly the announced size of what the server sent
};

struct TransferCase {
    Fault get;        // what the GET meets
    Fault head;       // what the size probe meets
    TransferEnd end;  // how the transfer ends
    OnDisk onDisk;    // what it leaves
};

class TransferFaults : public TransferTest, public testing::WithParamInterface<TransferCase> {};

TEST_P(TransferFaults, EndsWithTheTaskWaitingOrTheFileWhole) {
    const TransferCase& c = GetParam();
    server.setFault(c.get, c.head);
    ASSERT_TRUE(run([this] { downloads.startStop(0); }));
    expectUiRan();
    ASSERT_TRUE(end.has_value());
    EXPECT_EQ(*end, c.end);
    EXPECT_FALSE(downloads.transferRunning());
    const bool finished = c.end == TransferEnd::Finished;
    EXPECT_EQ(downloads.list().task(0).state,
              finished ? downloads::TaskState::Finished : downloads::TaskState::Waiting);

    const auto bytes = base::readFile(songFile());
    switch (c.onDisk) {
    case OnDisk::Nothing: EXPECT_FALSE(bytes.has_value()); break;
    case OnDisk::Empty: EXPECT_EQ(bytes, std::string()); break;
    case OnDisk::Part:
        ASSERT_TRUE(bytes.has_value());
        EXPECT_LT(bytes->size(), song.size());
        break;
    case OnDisk::Song: EXPECT_EQ(bytes, song); break;
    case OnDisk::AnnouncedSize:
        ASSERT_TRUE(bytes.has_value());
        EXPECT_EQ(int64_t(bytes->size()),
                  c.head == Fault::Garbage ? int64_t(10) << 20 : int64_t(song.size()));
        break;
    }
}

INSTANTIATE_TEST_SUITE_P(
    EachFault, TransferFaults,
    testing::Values(
        TransferCase{Fault::Reset, Fault::Reset, TransferEnd::Incomplete, OnDisk::Part},
        TransferCase{Fault::ServerError, Fault::ServerError, TransferEnd::NotFound, OnDisk::Nothing},
        // The error page never lands in the song, however long it is.
        TransferCase{Fault::EndlessError, Fault::None, TransferEnd::Incomplete, OnDisk::Empty},
        TransferCase{Fault::Stall, Fault::Stall, TransferEnd::NotFound, OnDisk::Nothing},
        TransferCase{Fault::Stall, Fault::None, TransferEnd::Incomplete, OnDisk::Empty},
        // A song is never cut at a fixed size: the 10 MB the host announced all land.
        TransferCase{Fault::Garbage, Fault::Garbage, TransferEnd::Finished, OnDisk::AnnouncedSize},
        TransferCase{Fault::WrongCharset, Fault::WrongCharset, TransferEnd::Finished, OnDisk::Song},
        // Without a size there is nothing to compare with: the task waits.
        TransferCase{Fault::Endless, Fault::Endless, TransferEnd::NotFound, OnDisk::Nothing},
        // A body that runs past the announced size ends at that size.
        TransferCase{Fault::Endless, Fault::None, TransferEnd::Finished, OnDisk::AnnouncedSize},
        TransferCase{Fault::BodyToHead, Fault::BodyToHead, TransferEnd::Finished, OnDisk::Song},
        TransferCase{Fault::Trickle, Fault::Trickle, TransferEnd::Incomplete, OnDisk::Part}),
    [](const testing::TestParamInfo<TransferCase>& info) {
        return faultName(info.param.get) + "After" + faultName(info.param.head) + "Probe";
    });

TEST_F(TransferTest, ATricklingTransferStopsAtTheUsersRequest) {
    // A client that would wait an hour: only the stop can end this transfer.
    platform::CurlHttpClient patient{patientOptions()};
    downloads::Downloads stoppable{patient, workers, notices, hosts,
                                   fs::path(dir.path().toStdString()) / "stoppable.list"};
    QObject::connect(&stoppable, &downloads::Downloads::transferEnded,
                     [this](TransferEnd end) { this->end = end; });
    stoppable.addTask(downloads::SongRow{QStringLiteral("歌手"), QStringLiteral("歌名"),
                                         QStringLiteral("0000101|music/a.wma")},
                      dir.path());
    server.setFault(Fault::Trickle);

    stoppable.startStop(0);
    ASSERT_TRUE(fixtures::waitFor([this] { return base::readFile(songFile()).value_or("").size() >= 2; }));
    stoppable.startStop(0);
    EXPECT_TRUE(stoppable.transferIdle());
    ASSERT_TRUE(fixtures::waitFor([this] { return workers.running() == 0 && end.has_value(); }, 90000));
    EXPECT_EQ(end, TransferEnd::Stopped);
    EXPECT_EQ(stoppable.list().task(0).state, downloads::TaskState::Waiting);
    // The part that came stays, to be resumed.
    EXPECT_LT(base::readFile(songFile()).value_or("").size(), song.size());
}

struct TallyCase {
    Fault fault;
    downloads::TallyOutcome outcome;
};

class TallyFaults : public HostileTest, public testing::WithParamInterface<TallyCase> {
protected:
    TallyFaults() {
        hosts.serviceBase = QString::fromStdString(server.base()) + QStringLiteral("tonebrook3.0/");
        QObject::connect(&check, &downloads::TallyCheck::finished,
                         [this](downloads::TallyOutcome o) { outcome = o; });
        QObject::connect(&check, &downloads::TallyCheck::busyChanged,
                         [this](bool busy) { events << (busy ? "busy" : "free"); });
    }
    ~TallyFaults() override { workers.shutdown(); }

    config::Hosts hosts;
    config::UserAccount account{QStringLiteral("abc"), QString(40, u'k'), {}, {}};
    shell::Notices notices;
    downloads::TallyCheck check{http, workers, notices, hosts, account};
    std::optional<downloads::TallyOutcome> outcome;
    QStringList events;
};

TEST_P(TallyFaults, OffersTheRetryUnlessTheServiceAnsweredWhole) {
    const TallyCase& c = GetParam();
    server.setFault(c.fault);
    const std::string refusal = "对不起，您的星钻不足。";
    server.setBody(c.fault == Fault::WrongCharset ? refusal : std::string("enough"), "text/html");

    ASSERT_TRUE(run([this] { check.start(); }));
    expectUiRan();
    ASSERT_EQ(outcome, c.outcome);
    // The main window takes input again in every case.
    EXPECT_EQ(events, (QStringList{"busy", "free"}));
    switch (c.outcome) {
    case downloads::TallyOutcome::Failed:
        EXPECT_EQ(notices.code(), shell::Notice::DownloadCheckFailed);
        break;
    case downloads::TallyOutcome::Refused:
        // The service's words as GBK reads them: garbled, but no longer than they came.
        EXPECT_EQ(notices.code(), shell::Notice::TalliesShort);
        EXPECT_FALSE(notices.noticeText().isEmpty());
        EXPECT_LE(notices.noticeText().size(), qsizetype(refusal.size()));
        break;
    case downloads::TallyOutcome::Enough: break;
    }
    EXPECT_LT(server.bodyBytesSent(), kSentBound);
}

INSTANTIATE_TEST_SUITE_P(EachFault, TallyFaults,
                         testing::Values(TallyCase{Fault::Reset, downloads::TallyOutcome::Failed},
                                         TallyCase{Fault::ServerError, downloads::TallyOutcome::Failed},
                                         TallyCase{Fault::EndlessError, downloads::TallyOutcome::Failed},
                                         TallyCase{Fault::Stall, downloads::TallyOutcome::Failed},
                                         TallyCase{Fault::Garbage, downloads::TallyOutcome::Failed},
                                         TallyCase{Fault::WrongCharset, downloads::TallyOutcome::Refused},
                                         TallyCase{Fault::Endless, downloads::TallyOutcome::Failed},
                                         TallyCase{Fault::BodyToHead, downloads::TallyOutcome::Enough},
                                         TallyCase{Fault::Trickle, downloads::TallyOutcome::Failed}),
                         [](const testing::TestParamInfo<TallyCase>& info) {
                             return faultName(info.param.fault);
                         });

}  // namespace
}  // namespace tb::hostile
