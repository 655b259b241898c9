// A play request against a loopback server: the player gets the address, the service the report.

#include "core/playback/playback.h"
#include "core/shell/workers.h"
#include "fixtures/loopbackserver.h"
#include "platform/curlhttpclient.h"
#include "platform/mpvplayer.h"
#include "support/trywait.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>

#include <mutex>

namespace tb::playback {
namespace {

// Handler threads of the loopback server append to `targets` and `files` while the test thread
// reads them, so both go through `mutex`.
class PlayReportTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Records the full target, query included, so a test can compare the id and fenlei
        // parameters.
        server.server().Get(R"(/tonebrook3\.0/up_view\.php)",
                            [this](const httplib::Request& req, httplib::Response& res) {
                                std::lock_guard lock(mutex);
                                targets.push_back(req.target);
                                res.set_content("ok", "text/plain");
                            });
        // Records the decoded path and answers 404, so the test sees which bytes reached the host
        // without any file being served.
        server.server().Get(R"(/files/.*)", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(mutex);
            files.push_back(req.path);
            res.status = 404;
        });
        server.start();
        base = QString::fromStdString(server.base());
        // Both bases come from the running server's address, so reports and file fetches both land
        // on this server.
        playback.setBases(base + "tonebrook3.0/", base + "files/");
    }
    void TearDown() override {
        // The workers go down before the server, so a report they are still sending does not meet
        // a stopped server.
        workers.shutdown();
        server.stop();
    }
    // Returns a copy taken under the lock, a steady snapshot for polling while handlers append.
    std::vector<std::string> reports() {
        std::lock_guard lock(mutex);
        return targets;
    }
    std::vector<std::string> fileRequests() {
        std::lock_guard lock(mutex);
        return files;
    }

    fixtures::LoopbackServer server;
    QString base;
    std::mutex mutex;
    std::vector<std::string> targets;  // report requests
    std::vector<std::string> files;    // file host paths, percent-decoded
    platform::MpvPlayer player{nullptr, "null"};
    platform::CurlHttpClient reportsHttp;
    shell::Workers workers;
    // Members are built in declaration order, so player, reportsHttp and workers exist before
    // playback takes them.
    Playback playback{&player, reportsHttp, workers};
};

TEST_F(PlayReportTest, ARequestOpensPlaysReportsAndAsksForLyrics) {
    QSignalSpy nowPlaying(&playback, &Playback::nowPlayingChanged);
    QSignalSpy lyrics(&playback, &Playback::lyricPreparationRequested);
    // The part before "|" is the song id sent in the report; the rest is joined to the file base,
    // giving files/music/x.wav.
    playback.playRequest(2, PlayRow{"0000123|music/x.wav", "Title", "Singer"});
    EXPECT_EQ(player.url(), base + "files/music/x.wav");
    ASSERT_EQ(nowPlaying.count(), 1);
    EXPECT_EQ(nowPlaying.at(0).at(0).toString(), QStringLiteral("Singer-Title"));
    EXPECT_EQ(lyrics.count(), 1);
    // The report goes out through the workers, so the test polls for up to 10 s.
    TB_TRY_COMPARE(reports().size(), size_t(1), 10000);
    EXPECT_EQ(reports()[0], "/tonebrook3.0/up_view.php?id=0000123&fenlei=0");
}

TEST_F(PlayReportTest, AGbkAddressReachesTheFileHostByteForByte) {
    // 亐 is GBK 81 80; the encoding leaves the 0x80 as it is, and the player must too.
    playback.playRequest(2, PlayRow{"0000124|music/亐.wav", "亐", "Singer"});
    // Compared as bytes: 0x81 is percent-encoded to "%81" while 0x80 stays raw, and the host
    // decodes it back to 81 80.
    EXPECT_EQ(player.url(), (base + "files/music/%81").toUtf8() + "\x80.wav");
    TB_TRY_VERIFY(!fileRequests().empty(), 10000);
    EXPECT_EQ(fileRequests().front(), "/files/music/\x81\x80.wav");
}

TEST_F(PlayReportTest, WithoutARowTheCurrentItemStartsAgain) {
    playback.playRequest(2, PlayRow{"0000123|music/x.wav", "Title", "Singer"});
    QSignalSpy nowPlaying(&playback, &Playback::nowPlayingChanged);
    // With no row the current item plays again, with no nowPlaying signal but a second report.
    playback.playRequest(5, std::nullopt);
    EXPECT_EQ(nowPlaying.count(), 0);
    EXPECT_EQ(player.url(), base + "files/music/x.wav");
    EXPECT_EQ(playback.current().songId, QStringLiteral("0000123"));
    TB_TRY_COMPARE(reports().size(), size_t(2), 10000);
}

TEST_F(PlayReportTest, LocalSongsAreNotReported) {
    playback.playRequest(7, PlayRow{"0000000/tmp/none.wav", "T", "S"});
    EXPECT_EQ(player.url(), QStringLiteral("/tmp/none.wav"));
    // No report can arrive synchronously, so the test waits 300 ms before checking that none came.
    QTest::qWait(300);
    EXPECT_TRUE(reports().empty());
}

}  // namespace
}  // namespace tb::playback

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
