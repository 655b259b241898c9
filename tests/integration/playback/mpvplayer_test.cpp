// The libmpv player against real audio served by loopback HTTP servers, with
// the null audio output.

#include "platform/mpvplayer.h"
#include "core/playback/playstate.h"
#include "fixtures/loopbackserver.h"
#include "fixtures/redirector.h"
#include "fixtures/waitfor.h"
#include "fixtures/wav.h"
#include "support/printcodes.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

using tb::platform::MpvPlayer;
using namespace tb::playback;
using enum tb::playback::PlayState;

namespace {

constexpr double kSongSeconds = 2.0;

// Serves one file on 127.0.0.1 at any path but "/missing…"; byte ranges come
// from httplib. Records the request targets, so it can also stand as an HTTP
// proxy. With stallAt, the first answer that reaches that byte stops there for
// four seconds, as a congested stream would.
class FileServer {
public:
    explicit FileServer(std::string body, size_t stallAt = 0)
        : body_(std::move(body)),
          stallAt_(stallAt) {
        http_.server().Get(".*", [this](const httplib::Request& request, httplib::Response& response) {
            {
                std::lock_guard lock(mutex_);
                targets_.push_back(request.path);
            }
            if (request.path.find("/missing") != std::string::npos)
                response.status = 404;
            else if (stallAt_ == 0)
                response.set_content(body_, "audio/wav");
            else
                // Chunked, without ranges: a WAV reader that can seek reads on
                // to the file's end before it starts.
                response.set_chunked_content_provider(
                    "audio/wav", [this](size_t offset, httplib::DataSink& sink) {
                        if (offset >= stallAt_ && !stalled_.exchange(true))
                            std::this_thread::sleep_for(std::chrono::seconds(4));
                        const size_t length = std::min<size_t>(body_.size() - offset, 4096);
                        sink.write(body_.data() + offset, length);
                        if (offset + length >= body_.size())
                            sink.done();
                        return true;
                    });
        });
        http_.start();
    }
    int port() const { return http_.port(); }
    QByteArray url(const char* path = "/song.wav") const {
        return "http://127.0.0.1:" + QByteArray::number(http_.port()) + path;
    }
    std::vector<std::string> targets() const {
        std::lock_guard lock(mutex_);
        return targets_;
    }

private:
    const std::string body_;
    const size_t stallAt_;
    std::atomic<bool> stalled_{false};
    mutable std::mutex mutex_;
    std::vector<std::string> targets_;
    tb::fixtures::LoopbackServer http_;  // last, so it stops before the rest goes
};

using tb::fixtures::runFor;
using tb::fixtures::waitFor;

class MpvPlayerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The loopback requests must not wander off to a proxy of the machine.
        for (const char* name :
             {"http_proxy", "HTTP_PROXY", "no_proxy", "NO_PROXY", "all_proxy", "ALL_PROXY"})
            qunsetenv(name);
        if (!QCoreApplication::instance()) {
            static int argc = 1;
            static char name[] = "integration_mpv";
            static char* argv[] = {name, nullptr};
            new QCoreApplication(argc, argv);
        }
    }

    void SetUp() override {
        player = std::make_unique<MpvPlayer>(nullptr, QStringLiteral("null"));
        QObject::connect(player.get(), &MpvPlayer::playStateChanged, [this](PlayState state) {
            // The handler reads the new state from the player.
            EXPECT_EQ(player->playState(), state);
            states.push_back(state);
        });
    }

    void TearDown() override {
        EXPECT_EQ(std::adjacent_find(states.begin(), states.end()), states.end())
            << "a state fired twice in a row";
        player.reset();
    }

    bool saw(PlayState state) const { return std::find(states.begin(), states.end(), state) != states.end(); }
    // The states seen since the given count of states.
    std::vector<PlayState> since(size_t from) const { return {states.begin() + long(from), states.end()}; }
    bool waitForState(PlayState state) {
        return waitFor([&] { return player->playState() == state; });
    }
    // Waits for the end of the item: 8 and then 1.
    bool waitForEnd() {
        return waitFor(
            [&] { return states.size() >= 2 && states.end()[-2] == MediaEnded && states.back() == Stopped; });
    }

    FileServer server{tb::fixtures::sineWav(kSongSeconds)};
    std::unique_ptr<MpvPlayer> player;
    std::vector<PlayState> states;
};

// libmpv's own HTTP follows redirects where no libcurl rule sees them: an https item plays
// only from where it is, an http item follows one redirect, and the plain server never
// serves a song to a chain that went through https.
TEST_F(MpvPlayerTest, RedirectsNeverStepDownFromHttps) {
    const auto certificate = tb::fixtures::TestCertificate::make();
    if (!certificate)
        GTEST_SKIP() << "openssl could not make a certificate";
    {
        const std::string song = tb::fixtures::sineWav(0.5);
        tb::fixtures::Redirector plain("/song.wav", song, "audio/wav");
        tb::fixtures::Redirector tls("/song.wav", song, "audio/wav", &*certificate);
        ASSERT_TRUE(plain.running() && tls.running());
        const struct {
            std::string start;
            bool plays;
        } cases[] = {
            {tls.url(), true},
            {plain.url(), true},
            {plain.to(tls.url()), true},
            {plain.to(plain.url()), true},
            {tls.to(plain.url()), false},
            {plain.to(tls.to(plain.url())), false},
            {tls.to(tls.url()), false},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.start);
            const int plainBefore = plain.served();
            player->setUrl(QByteArray::fromStdString(c.start), MediaSource::Web);
            player->play();
            ASSERT_TRUE(waitFor([&] { return player->playState() == (c.plays ? Playing : Failed); }))
                << ::testing::PrintToString(states);
            if (!c.plays) {
                EXPECT_EQ(plain.served(), plainBefore) << "the plain server served the song";
            }
            player->stop();
            ASSERT_TRUE(waitForState(Stopped));
            states.clear();
        }
    }
}

TEST_F(MpvPlayerTest, PlaysAnItemToItsEnd) {
    EXPECT_TRUE(MpvPlayer::isAvailable());
    EXPECT_EQ(player->playState(), Undefined);
    player->setUrl(server.url(), MediaSource::Web);
    player->play();
    EXPECT_EQ(player->url(), server.url());
    ASSERT_EQ(states.front(), Transitioning);

    ASSERT_TRUE(waitForState(Playing));
    ASSERT_TRUE(waitFor([&] { return player->currentPosition() > 0.3; }));
    EXPECT_NEAR(player->duration(), kSongSeconds, 0.1);
    EXPECT_EQ(player->durationString(), "00:02");
    EXPECT_EQ(player->currentPositionString(), QStringLiteral("00:0%1").arg(int(player->currentPosition())));

    ASSERT_TRUE(waitForEnd());
    for (PlayState state : states)
        EXPECT_TRUE(state == Transitioning || state == Buffering || state == Playing || state == MediaEnded ||
                    state == Stopped)
            << state;
    EXPECT_EQ(player->currentPosition(), 0);
    EXPECT_EQ(player->url(), server.url());
}

TEST_F(MpvPlayerTest, AStallingStreamIsBufferingUntilItsDataComesBack) {
    // Four seconds of sound; the server stops for longer than the player's
    // read-ahead after two and a half. The high sample rate keeps the part
    // read before the start (about 200 kB) short.
    constexpr int rate = 48000;
    FileServer slow(tb::fixtures::sineWav(4.0, rate), 44 + rate * 2 * 5 / 2);
    player->setUrl(slow.url(), MediaSource::Web);
    player->play();
    ASSERT_TRUE(waitFor([&] { return saw(Buffering); })) << ::testing::PrintToString(states);
    // Like a live stream, a stream without a length or byte ranges shows no length.
    EXPECT_EQ(player->duration(), 0);
    EXPECT_EQ(player->durationString(), "");
    ASSERT_TRUE(waitForEnd());
    const auto buffering = std::find(states.begin(), states.end(), Buffering);
    EXPECT_NE(std::find(states.begin(), buffering, Playing), buffering) << "played before the stall";
    EXPECT_NE(std::find(buffering, states.end(), Playing), states.end()) << "played after the stall";
}

TEST_F(MpvPlayerTest, SettingTheAddressAloneNeverPlays) {
    player->setUrl(server.url(), MediaSource::Web);
    EXPECT_EQ(player->playState(), Transitioning);
    ASSERT_TRUE(waitForState(Paused));
    runFor(1500);
    EXPECT_FALSE(saw(Playing));
    EXPECT_EQ(player->currentPosition(), 0);
    EXPECT_NEAR(player->duration(), kSongSeconds, 0.1);

    player->play();
    ASSERT_TRUE(waitForState(Playing));
    ASSERT_TRUE(waitForEnd());
}

TEST_F(MpvPlayerTest, PauseHoldsThePositionAndPlayResumesIt) {
    player->setUrl(server.url(), MediaSource::Web);
    player->play();
    ASSERT_TRUE(waitFor([&] { return player->currentPosition() > 0.5; }));
    player->pause();
    EXPECT_EQ(player->playState(), Paused);
    runFor(500);
    const double held = player->currentPosition();
    runFor(700);
    EXPECT_NEAR(player->currentPosition(), held, 0.05);
    EXPECT_FALSE(saw(MediaEnded));

    // Resuming goes on from the held position: the lowest position seen
    // afterwards is not back at the start.
    double lowest = held;
    player->play();
    ASSERT_TRUE(waitFor([&] {
        if (player->playState() == Playing)
            lowest = std::min(lowest, player->currentPosition());
        return !states.empty() && states.back() == Stopped;
    }));
    EXPECT_GT(lowest, held - 0.2);
    EXPECT_EQ(since(states.size() - 2), (std::vector<PlayState>{MediaEnded, Stopped}));
}

TEST_F(MpvPlayerTest, SeekWhilePausedMovesThePosition) {
    player->setUrl(server.url(), MediaSource::Web);
    ASSERT_TRUE(waitForState(Paused));
    ASSERT_TRUE(waitFor([&] { return player->duration() > 0; }));
    player->setCurrentPosition(1.5);
    runFor(500);
    EXPECT_NEAR(player->currentPosition(), 1.5, 0.1);
    EXPECT_EQ(player->currentPositionString(), "00:01");

    double lowest = 99;
    player->play();
    ASSERT_TRUE(waitFor([&] {
        if (player->playState() == Playing)
            lowest = std::min(lowest, player->currentPosition());
        return !states.empty() && states.back() == Stopped;
    }));
    EXPECT_GT(lowest, 1.3);
}

TEST_F(MpvPlayerTest, MuteRoundTrip) {
    EXPECT_FALSE(player->mute());
    player->setMute(true);
    EXPECT_TRUE(player->mute());
    player->setUrl(server.url(), MediaSource::Web);
    player->play();
    ASSERT_TRUE(waitForState(Playing));
    EXPECT_TRUE(player->mute());
    player->setMute(false);
    EXPECT_FALSE(player->mute());
    player->setVolume(50);
    ASSERT_TRUE(waitForEnd());
}

TEST_F(MpvPlayerTest, StopIsReportedAtOnceAndPlayStartsTheItemAgain) {
    player->setUrl(server.url(), MediaSource::Web);
    player->play();
    ASSERT_TRUE(waitFor([&] { return player->currentPosition() > 0.3; }));

    player->stop();
    EXPECT_EQ(player->playState(), Stopped);
    ASSERT_FALSE(states.empty());
    EXPECT_EQ(states.back(), Stopped);
    const size_t afterStop = states.size();
    runFor(int(kSongSeconds * 1000) + 500);
    EXPECT_EQ(since(afterStop), std::vector<PlayState>{});
    EXPECT_EQ(player->currentPosition(), 0);
    EXPECT_EQ(player->url(), server.url());

    player->play();
    EXPECT_EQ(player->playState(), Transitioning);
    ASSERT_TRUE(waitForState(Playing));
    ASSERT_TRUE(waitForEnd());
}

TEST_F(MpvPlayerTest, ANewAddressReplacesThePlayingItemWithoutAnEnd) {
    FileServer other(tb::fixtures::sineWav(kSongSeconds, 8000, 660.0));
    player->setUrl(server.url(), MediaSource::Web);
    player->play();
    ASSERT_TRUE(waitFor([&] { return player->currentPosition() > 0.3; }));

    const size_t before = states.size();
    player->setUrl(other.url(), MediaSource::Web);
    player->play();
    ASSERT_TRUE(waitForState(Playing));
    const std::vector<PlayState> replaced = since(before);
    EXPECT_EQ(std::count(replaced.begin(), replaced.end(), Stopped), 0);
    EXPECT_EQ(std::count(replaced.begin(), replaced.end(), MediaEnded), 0);
    ASSERT_TRUE(waitForEnd());
    EXPECT_FALSE(other.targets().empty());
}

// The queued item: what follows the open one by itself, and what drops it.
TEST_F(MpvPlayerTest, TheQueuedItemFollowsTheOpenOneUnlessDropped) {
    FileServer first(tb::fixtures::sineWav(0.8));
    FileServer second(tb::fixtures::sineWav(0.8, 8000, 660.0));
    int moves = 0;
    QByteArray urlAtMove;
    std::vector<PlayState> statesAtMove;
    QObject::connect(player.get(), &MpvPlayer::queuedStarted, [&] {
        ++moves;
        urlAtMove = player->url();
        statesAtMove = states;
    });
    enum class Then { Moves, MovesAndFails, Ends, Stops };
    const struct Case {
        const char* what;
        std::function<void()> act;
        Then then;
        QByteArray next;  // the item that follows, when one does
        int playing;      // how often Playing is told after the first item played
    } cases[] = {
        {"queued", [&] { player->setNextUrl(second.url(), MediaSource::Web); }, Then::Moves, second.url(), 1},
        {"replaced",
         [&] {
             player->setNextUrl(first.url("/other.wav"), MediaSource::Web);
             player->setNextUrl(second.url(), MediaSource::Web);
         },
         Then::Moves, second.url(), 1},
        {"failing", [&] { player->setNextUrl(second.url("/missing.wav"), MediaSource::Web); },
         Then::MovesAndFails, second.url("/missing.wav"), 0},
        {"dropped",
         [&] {
             player->setNextUrl(second.url(), MediaSource::Web);
             player->setNextUrl({}, MediaSource::Web);
         },
         Then::Ends,
         {},
         0},
        {"not a web address", [&] { player->setNextUrl("/dev/zero", MediaSource::Web); }, Then::Ends, {}, 0},
        {"stopped",
         [&] {
             player->setNextUrl(second.url(), MediaSource::Web);
             player->stop();
         },
         Then::Stops,
         {},
         0},
        {"opened anew",
         [&] {
             player->setNextUrl(second.url(), MediaSource::Web);
             player->setUrl(first.url(), MediaSource::Web);
             player->play();
         },
         Then::Ends,
         {},
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        moves = 0;
        player->setUrl(first.url(), MediaSource::Web);
        player->play();
        ASSERT_TRUE(waitForState(Playing));
        const size_t from = states.size();
        c.act();
        switch (c.then) {
        case Then::Moves:
        case Then::MovesAndFails: {
            ASSERT_TRUE(waitFor([&] { return moves == 1; }));
            // The end of the item before was told first, then the move.
            EXPECT_EQ(urlAtMove, c.next);
            ASSERT_GE(statesAtMove.size(), 2u);
            EXPECT_EQ(statesAtMove.end()[-2], MediaEnded);
            EXPECT_EQ(statesAtMove.back(), Stopped);
            if (c.then == Then::Moves) {
                ASSERT_TRUE(waitForState(Playing));
                ASSERT_TRUE(waitForEnd());
            } else {
                ASSERT_TRUE(waitForState(Failed));
            }
            EXPECT_EQ(player->url(), c.next);
            break;
        }
        case Then::Ends: ASSERT_TRUE(waitForEnd()); break;
        case Then::Stops: EXPECT_EQ(player->playState(), Stopped); break;
        }
        // Nothing further plays by itself.
        const PlayState last = player->playState();
        runFor(1200);
        EXPECT_EQ(player->playState(), last);
        EXPECT_EQ(moves, c.then == Then::Moves || c.then == Then::MovesAndFails ? 1 : 0);
        const std::vector<PlayState> seen = since(from);
        EXPECT_EQ(std::count(seen.begin(), seen.end(), Playing), c.playing) << ::testing::PrintToString(seen);
    }
}

TEST_F(MpvPlayerTest, LoopRepeatsTheItemUntilSwitchedOff) {
    player->setLoop(true);
    EXPECT_TRUE(player->loop());
    player->setUrl(server.url(), MediaSource::Web);
    player->play();
    double highest = 0;
    ASSERT_TRUE(waitFor([&] {
        const double now = player->currentPosition();
        highest = std::max(highest, now);
        return highest > kSongSeconds - 0.6 && now < 0.5 && player->playState() == Playing;
    }));
    EXPECT_FALSE(saw(MediaEnded));
    EXPECT_FALSE(saw(Stopped));

    player->setLoop(false);
    EXPECT_FALSE(player->loop());
    ASSERT_TRUE(waitForEnd());
}

TEST_F(MpvPlayerTest, PlaysALocalFileAndShowsHoursInItsLength) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // 1:02:05 of sound: one second of tone, then silence left as a hole in a
    // sparse file.
    const double seconds = 3725;
    std::string wav = tb::fixtures::sineWav(1.0);
    const uint32_t dataBytes = uint32_t(seconds * 8000 * 2);
    for (int i = 0; i < 4; ++i) {
        wav[4 + i] = char(((dataBytes + 36) >> (8 * i)) & 0xff);
        wav[40 + i] = char((dataBytes >> (8 * i)) & 0xff);
    }
    const QString path = dir.filePath(QStringLiteral("长 song.wav"));
    std::ofstream(path.toStdString(), std::ios::binary) << wav;
    std::filesystem::resize_file(path.toStdString(), 44 + dataBytes);

    player->setUrl(QFile::encodeName(path), MediaSource::LocalFile);
    ASSERT_TRUE(waitForState(Paused));
    ASSERT_TRUE(waitFor([&] { return player->duration() > 0; }));
    EXPECT_EQ(player->durationString(), "1:02:05");
    player->setCurrentPosition(3700.5);
    ASSERT_TRUE(waitFor([&] { return player->currentPositionString() == "1:01:40"; }));
    player->play();
    ASSERT_TRUE(waitForState(Playing)) << ::testing::PrintToString(states);
    EXPECT_GE(player->currentPosition(), 3700);
}

TEST_F(MpvPlayerTest, ManualProxyCarriesTheStream) {
    FileServer proxy(tb::fixtures::sineWav(kSongSeconds));
    player->setProxySettings(2);
    player->setProxyName(QStringLiteral("127.0.0.1"));
    player->setProxyPort(proxy.port());
    // A host that cannot be resolved: only the proxy can answer.
    player->setUrl("http://tonebrook.invalid/song.wav", MediaSource::Web);
    player->play();
    ASSERT_TRUE(waitForState(Playing));
    ASSERT_FALSE(proxy.targets().empty());
    // The absolute form of the address, as a proxy is asked.
    const std::string target = proxy.targets().front();
    EXPECT_EQ(target.rfind("http://tonebrook.invalid", 0), 0u) << target;
    EXPECT_TRUE(target.ends_with("/song.wav")) << target;
    ASSERT_TRUE(waitForEnd());

    // Back to no proxy: the item's own server answers, even where the
    // desktop names a proxy.
    const size_t proxied = proxy.targets().size();
    qputenv("http_proxy", QStringLiteral("http://127.0.0.1:%1").arg(proxy.port()).toUtf8());
    player->setProxySettings(0);
    player->setUrl(server.url(), MediaSource::Web);
    player->play();
    ASSERT_TRUE(waitForState(Playing));
    qunsetenv("http_proxy");
    EXPECT_EQ(proxy.targets().size(), proxied);
    EXPECT_FALSE(server.targets().empty());
}

TEST_F(MpvPlayerTest, AnItemThatCannotBeOpenedReportsAFailedConnection) {
    int refusedPort = 0;
    {
        // Bound and listening, then closed: nothing answers on it afterwards.
        FileServer gone("");
        refusedPort = gone.port();
    }
    const QByteArray addresses[] = {
        "http://127.0.0.1:" + QByteArray::number(refusedPort) + "/song.wav",
        server.url("/missing.wav"),
    };
    for (const QByteArray& address : addresses) {
        SCOPED_TRACE(address.toStdString());
        states.clear();
        player->setUrl(address, MediaSource::Web);
        player->play();
        ASSERT_TRUE(waitForState(Failed));
        EXPECT_FALSE(saw(Playing));
        EXPECT_EQ(player->duration(), 0);
        EXPECT_EQ(player->durationString(), "");
    }
}

// Only the service's web addresses and the user's own song files reach libmpv: none of its
// other sources (generators, in-memory data, edit lists, a file the service names), and no
// address in place of a local song. Each such item fails at once, without playing.
TEST_F(MpvPlayerTest, OnlyWebAddressesAndLocalSongFilesOpen) {
    QTemporaryDir dir;
    const QString song = dir.filePath(QStringLiteral("本地 song.wav"));
    std::ofstream(song.toStdString(), std::ios::binary) << tb::fixtures::sineWav(kSongSeconds);
    const QByteArray local = QFile::encodeName(song);
    const struct {
        QByteArray url;
        MediaSource source;
    } refused[] = {
        {"av://lavfi:sine=frequency=440:duration=2", MediaSource::Web},
        {"lavfi://sine", MediaSource::Web},
        {"edl://" + local, MediaSource::Web},
        {"memory://" + QByteArray::fromStdString(tb::fixtures::sineWav(0.5)).left(200), MediaSource::Web},
        {"file://" + local, MediaSource::Web},
        {local, MediaSource::Web},
        {"ftp://127.0.0.1/song.wav", MediaSource::Web},
        {server.url(), MediaSource::LocalFile},
        {"file://" + local, MediaSource::LocalFile},
        {"本地 song.wav", MediaSource::LocalFile},
        {QFile::encodeName(dir.path()), MediaSource::LocalFile},
        {"/dev/zero", MediaSource::LocalFile},
    };
    for (const auto& item : refused) {
        SCOPED_TRACE(item.url.left(60).toStdString());
        states.clear();
        player->setUrl(item.url, item.source);
        player->play();
        EXPECT_EQ(player->playState(), Failed);
        runFor(300);
        EXPECT_FALSE(saw(Playing));
        EXPECT_EQ(player->playState(), Failed);
    }

    // What may open still plays: a song of the service, and the user's file.
    for (const auto& [url, source] :
         {std::pair{server.url(), MediaSource::Web}, std::pair{local, MediaSource::LocalFile}}) {
        SCOPED_TRACE(url.toStdString());
        states.clear();
        player->setUrl(url, source);
        player->play();
        ASSERT_TRUE(waitForState(Playing));
        player->stop();
    }
}

// A web address that turns out to be a playlist opens only web addresses from it.
TEST_F(MpvPlayerTest, APlaylistFromTheWebOpensNothingButWebAddresses) {
    QTemporaryDir dir;
    const QString song = dir.filePath(QStringLiteral("local.wav"));
    std::ofstream(song.toStdString(), std::ios::binary) << tb::fixtures::sineWav(kSongSeconds);
    FileServer list("#EXTM3U\n#EXTINF:2,a\n" + song.toStdString() + "\n#EXTINF:2,b\nfile://" +
                    song.toStdString() +
                    "\n#EXTINF:2,c\nav://lavfi:sine=frequency=440:duration=2\n#EXTINF:2,d\nedl://" +
                    song.toStdString() + "\n");
    player->setUrl(list.url("/list.m3u"), MediaSource::Web);
    player->play();
    ASSERT_TRUE(waitForState(Failed)) << ::testing::PrintToString(states);
    runFor(1000);
    EXPECT_FALSE(saw(Playing)) << ::testing::PrintToString(states);

    // Web entries of a playlist play as before.
    FileServer good("#EXTM3U\n#EXTINF:2,a\n" + server.url().toStdString() + "\n");
    states.clear();
    player->setUrl(good.url("/good.m3u"), MediaSource::Web);
    player->play();
    ASSERT_TRUE(waitForState(Playing)) << ::testing::PrintToString(states);
}

// Threads of this process.
int threadCount() {
    return int(std::distance(std::filesystem::directory_iterator("/proc/self/task"), {}));
}

TEST_F(MpvPlayerTest, DestroyingAPlayingPlayerLeavesNoThreadBehind) {
    // A first item loads libmpv and whatever threads its libraries keep for the process.
    player->setUrl(server.url(), MediaSource::Web);
    player->play();
    ASSERT_TRUE(waitFor([&] { return player->currentPosition() > 0.2; }));
    player.reset();
    runFor(300);
    const int before = threadCount();
    player = std::make_unique<MpvPlayer>(nullptr, QStringLiteral("null"));
    player->setUrl(server.url(), MediaSource::Web);
    player->play();
    ASSERT_TRUE(waitFor([&] { return player->currentPosition() > 0.2; }));
    EXPECT_GT(threadCount(), before);
    player.reset();
    // Drains queued by the player's last wake-ups must find nothing to touch.
    runFor(300);
    EXPECT_EQ(threadCount(), before);
}

TEST_F(MpvPlayerTest, DestroyingThePlayerWhileItsCoreIsMadeLeavesNoThreadBehind) {
    // libmpv and the threads its libraries keep for the process come with a first core.
    player->setUrl(server.url(), MediaSource::Web);
    player->play();
    ASSERT_TRUE(waitForState(Playing));
    player.reset();
    runFor(300);
    const int before = threadCount();
    for (int i = 0; i < 3; ++i) {
        player = std::make_unique<MpvPlayer>(nullptr, QStringLiteral("null"));
        player->setUrl(server.url(), MediaSource::Web);
        player->play();
        // Gone before the core's hand-over could arrive.
        player.reset();
    }
    runFor(300);
    EXPECT_EQ(threadCount(), before);
}

// What is asked before the core is made (it is made on a thread of its own at the first
// item) reaches it as it stands once it is there.
TEST_F(MpvPlayerTest, CallsMadeWhileTheCoreIsMadeTakeEffectOnceItIs) {
    FileServer other(tb::fixtures::sineWav(kSongSeconds, 8000, 660.0));
    enum class Then { Plays, Pauses, Stops };
    const struct Case {
        const char* what;
        std::function<void(MpvPlayer&)> calls;
        PlayState atOnce;  // the state right after the calls
        Then then;
    } cases[] = {
        {"the newest address wins",
         [&](MpvPlayer& p) {
             p.setUrl(other.url(), MediaSource::Web);
             p.setUrl(server.url(), MediaSource::Web);
             p.play();
         },
         Transitioning, Then::Plays},
        {"paused",
         [&](MpvPlayer& p) {
             p.setUrl(server.url(), MediaSource::Web);
             p.play();
             p.pause();
         },
         Transitioning, Then::Pauses},
        {"stopped",
         [&](MpvPlayer& p) {
             p.setUrl(server.url(), MediaSource::Web);
             p.play();
             p.stop();
         },
         Stopped, Then::Stops},
        {"stopped and played again",
         [&](MpvPlayer& p) {
             p.setUrl(server.url(), MediaSource::Web);
             p.play();
             p.stop();
             p.play();
         },
         Transitioning, Then::Plays},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        player = std::make_unique<MpvPlayer>(nullptr, QStringLiteral("null"));
        std::vector<PlayState> seen;
        QObject::connect(player.get(), &MpvPlayer::playStateChanged,
                         [&](PlayState state) { seen.push_back(state); });
        player->setMute(true);
        player->setVolume(40);
        player->setLoop(true);
        const size_t requests = server.targets().size();
        c.calls(*player);
        EXPECT_EQ(player->playState(), c.atOnce);
        switch (c.then) {
        case Then::Plays:
            ASSERT_TRUE(waitForState(Playing));
            EXPECT_EQ(player->url(), server.url());
            // Set before the core was there, read back from mpv now.
            EXPECT_TRUE(waitFor([&] { return player->volume() == 40; })) << player->volume();
            EXPECT_TRUE(player->mute());
            // Looping: the item does not end by itself.
            runFor(int(kSongSeconds * 1000) + 500);
            EXPECT_EQ(player->playState(), Playing);
            break;
        case Then::Pauses:
            ASSERT_TRUE(waitForState(Paused));
            runFor(500);
            EXPECT_EQ(std::count(seen.begin(), seen.end(), Playing), 0);
            break;
        case Then::Stops:
            runFor(800);
            EXPECT_EQ(player->playState(), Stopped);
            EXPECT_EQ(server.targets().size(), requests);
            break;
        }
        EXPECT_TRUE(other.targets().empty());
        player->stop();
    }
}

// A libmpv that is there but cannot be loaded (here: a file of its name that is no library,
// found first through LD_LIBRARY_PATH) fails the item, as a connection that failed. The
// library is opened once per process, so the case runs in a child process of its own.
TEST_F(MpvPlayerTest, ALibmpvThatCannotBeLoadedFailsTheItem) {
    if (qEnvironmentVariableIsSet("TONEBROOK_BROKEN_LIBMPV_CHILD")) {
        player->setUrl(server.url(), MediaSource::Web);
        player->play();
        EXPECT_EQ(player->playState(), Transitioning);
        ASSERT_TRUE(waitForState(Failed));
        EXPECT_EQ(player->volume(), -1);
        // Nothing is tried again: the next item fails at once.
        player->setUrl(server.url(), MediaSource::Web);
        EXPECT_EQ(player->playState(), Failed);
        return;
    }
    QTemporaryDir dir;
    QFile fake(dir.filePath(QStringLiteral("libmpv.so.2")));
    ASSERT_TRUE(fake.open(QIODevice::WriteOnly));
    fake.write(QByteArray(4096, 'x'));
    fake.close();
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LD_LIBRARY_PATH"), dir.path());
    environment.insert(QStringLiteral("TONEBROOK_BROKEN_LIBMPV_CHILD"), QStringLiteral("1"));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    const QString self = QStringLiteral("--gtest_filter=MpvPlayerTest.ALibmpvThatCannotBeLoadedFailsTheItem");
    child.start(QCoreApplication::applicationFilePath(), {self});
    ASSERT_TRUE(child.waitForFinished(60000));
    const QByteArray output = child.readAll();
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
}

TEST_F(MpvPlayerTest, VersionIsTheClientApiVersion) {
    const QString version = player->versionInfo();
    const QStringList parts = version.split('.');
    ASSERT_EQ(parts.size(), 2) << version.toStdString();
    bool ok = false;
    EXPECT_GE(parts[0].toInt(&ok), 2);
    EXPECT_TRUE(ok);
}

// Whether libmpv is loaded into this process.
bool libmpvLoaded() {
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libmpv");
}

TEST_F(MpvPlayerTest, SettingsMadeBeforeTheFirstItemReachTheCoreItOpens) {
    // Nothing opened yet: the core, and libmpv with it, wait for the first item.
    player->setVolume(30);
    player->setMute(true);
    EXPECT_EQ(player->volume(), 30);
    EXPECT_FALSE(libmpvLoaded());
    player->setUrl(server.url(), MediaSource::Web);
    player->play();
    ASSERT_TRUE(waitForState(Playing));
    EXPECT_TRUE(libmpvLoaded());
    // Read back from mpv itself now.
    ASSERT_TRUE(waitFor([&] { return player->volume() == 30; })) << player->volume();
    EXPECT_TRUE(player->mute());
    ASSERT_TRUE(waitForEnd());
}

}  // namespace
