// The lyric fetch and the play report meet every fault. A lyric file that did not come
// whole shows the not-found entries and is not cached; one that came is cached byte for
// byte as received. A report has nothing to show: it only must not hurt.

#include "hostilefixture.h"

#include "base/files.h"
#include "base/gbk.h"
#include "core/lyrics/lyrics.h"
#include "core/lyrics/timelineentry.h"
#include "core/playback/playback.h"
#include "fixtures/loopbackserver.h"
#include "platform/mpvplayer.h"

#include <QTemporaryDir>

#include <filesystem>

namespace tb::hostile {
namespace {

namespace fs = std::filesystem;

// The now-playing name the inputs report. The cache file is named after it, and the not-found
// entries are built from it.
const QString kNowPlaying = QStringLiteral("歌手-歌名");

// One fault, paired with whether the lyric file is expected to arrive whole and so be cached and
// shown.
struct LyricCase {
    Fault fault;
    bool cached;  // the answer came whole: cached and shown
};

class LyricFaults : public HostileTest, public testing::WithParamInterface<LyricCase> {
protected:
    // Points the lyric files at the hostile server's files/ path. Text is measured as eight per
    // character, so the timeline's layout follows a fixed rule the test controls.
    LyricFaults() {
        lyrics.setBases(QStringLiteral("http://site/"), QString::fromStdString(server.base()) + "files/");
        lyrics.setMeasure([](const QString& s) { return int(s.size()) * 8; });
        lyrics.reset(QStringLiteral("http://site/"));
    }
    // Workers stop here, in the body, because this class's members (dir, lyrics) are destroyed
    // right after it while HostileTest's workers live on. No worker may still write into the cache
    // folder or hand results to lyrics once they go.
    ~LyricFaults() override { workers.shutdown(); }
    QStringList timeline() const { return lyrics::entryStrings(*lyrics.timeline().snapshot()); }
    // Where a cached lyric lands: Mylrc under the temporary folder, named after kNowPlaying.
    fs::path cacheFile() const { return fs::path(dir.path().toStdString()) / "Mylrc" / "歌手-歌名.lrc"; }

    QTemporaryDir dir;
    // The inputs describe one song by id, name and address. The folder callback returns this
    // test's temporary folder, so no two runs share a cache.
    lyrics::Lyrics lyrics{http, workers,
                          [] {
                              return lyrics::LyricInputs{catalogue::ItemKind::Song, "123456", kNowPlaying,
                                                         "http://x/123456", ""};
                          },
                          [this] { return dir.path(); }};
};

// The lyrics go out as GBK bytes, except under WrongCharset, where the text is sent unconverted.
TEST_P(LyricFaults, ShowsNotFoundAndCachesNothingWithoutAWholeFile) {
    const LyricCase& c = GetParam();
    server.setFault(c.fault);
    const std::string text = "[00:12.34]你好\r\n[00:15.00]再见\r\n";
    const std::string body = c.fault == Fault::WrongCharset ? text : base::toGbk(text);
    server.setBody(body, "text/plain");

    ASSERT_TRUE(run([this] { lyrics.prepare(); }));
    expectUiRan();
    if (c.cached) {
        // As received, whatever it claimed to be.
        EXPECT_EQ(base::readFile(cacheFile()), body);
        const QStringList shown = timeline();
        ASSERT_EQ(shown.size(), 3);
        // Under WrongCharset the bytes are not GBK, so the first entry must not read as the
        // decoded line. Every other cached case must show it exactly.
        EXPECT_EQ(shown.at(0) == QStringLiteral("     12340,你好"), c.fault != Fault::WrongCharset);
    } else {
        EXPECT_FALSE(fs::exists(cacheFile()));
        // The expected timeline is built from the same name and kNotFound, so only the entries are
        // compared, not their wording.
        EXPECT_EQ(timeline(), lyrics::entryStrings(lyrics::messageEntries(kNowPlaying, lyrics::kNotFound)));
    }
    // The server hands out less than client limit plus socket buffers, so even an endless answer
    // was cut off.
    EXPECT_LT(server.bodyBytesSent(), kSentBound);
}

// Only WrongCharset and BodyToHead deliver a whole file. Each fault names its own test through
// faultName.
INSTANTIATE_TEST_SUITE_P(EachFault, LyricFaults,
                         testing::Values(LyricCase{Fault::Reset, false}, LyricCase{Fault::ServerError, false},
                                         LyricCase{Fault::EndlessError, false},
                                         LyricCase{Fault::Stall, false}, LyricCase{Fault::Garbage, false},
                                         LyricCase{Fault::WrongCharset, true},
                                         LyricCase{Fault::Endless, false}, LyricCase{Fault::BodyToHead, true},
                                         LyricCase{Fault::Trickle, false}),
                         [](const testing::TestParamInfo<LyricCase>& info) {
                             return faultName(info.param.fault);
                         });

// Each fault meets the play report, the one request a play makes to the server.
class ReportFaults : public HostileTest, public testing::WithParamInterface<Fault> {
protected:
    // The song's files point at a port nobody listens on, so the server's request count only ever
    // counts the report.
    ReportFaults() {
        // The song itself comes from nowhere: the report is what meets the server.
        playback.setBases(QString::fromStdString(server.base()) + "tonebrook3.0/",
                          QStringLiteral("http://127.0.0.1:%1/files/").arg(fixtures::closedPort()));
    }
    // Workers stop before player and playback go, for the same reason as in LyricFaults.
    ~ReportFaults() override { workers.shutdown(); }

    // Declared before playback, which holds a pointer to it, so it is destroyed after playback.
    platform::MpvPlayer player{nullptr, QStringLiteral("null")};
    playback::Playback playback{&player, http, workers};
};

// Whatever the fault, the run must end, the UI must keep ticking, and exactly one request may
// reach the server.
TEST_P(ReportFaults, EndsWithoutHarm) {
    server.setFault(GetParam());
    server.setBody("ok", "text/html");
    ASSERT_TRUE(run([this] {
        playback.playRequest(2, playback::PlayRow{QStringLiteral("0000123|music/x.wav"),
                                                  QStringLiteral("Title"), QStringLiteral("Singer")});
    }));
    expectUiRan();
    EXPECT_EQ(server.requests(), 1);
    EXPECT_LT(server.bodyBytesSent(), kSentBound);
}

INSTANTIATE_TEST_SUITE_P(EachFault, ReportFaults,
                         testing::Values(Fault::Reset, Fault::ServerError, Fault::EndlessError, Fault::Stall,
                                         Fault::Garbage, Fault::WrongCharset, Fault::Endless,
                                         Fault::BodyToHead, Fault::Trickle),
                         [](const testing::TestParamInfo<Fault>& info) { return faultName(info.param); });

}  // namespace
}  // namespace tb::hostile
