// The transport's decisions on a scripted player: event orders of the real player that a
// real item can only hit by chance (a command in the moment of a gapless hand-over).

#include "core/catalogue/cataloguelistmodel.h"
#include "core/catalogue/section.h"
#include "core/config/configdocument.h"
#include "core/config/configkeys.h"
#include "core/playback/playback.h"
#include "core/playback/playstate.h"
#include "core/playback/transport.h"
#include "core/shell/workers.h"
#include "failurerun.h"
#include "fixtures/waitfor.h"
#include "platform/curlhttpclient.h"
#include "support/recordingvolume.h"
#include "support/scriptedplayer.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace tb::playback {
namespace {

namespace fs = std::filesystem;
using catalogue::CatalogueListModel;
using fixtures::runFor;
using std::chrono::milliseconds;

class ScriptedTransportTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::copy_file(fs::path(TONEBROOK_SOURCE_DIR) / "dist" / "Config.xml", folder / "Config.xml");
        ASSERT_TRUE(config.load(folder / "Config.xml"));
        // Play reports go nowhere: nothing listens on the discard port.
        playback.setBases("http://127.0.0.1:9/", "http://127.0.0.1:9/");
        QObject::connect(&transport, &Transport::favouriteStarted, [this](int row) {
            started.push_back(row);
            playedAtStart.push_back(int(transport.playedRows().size()));
        });
        QObject::connect(&transport, &Transport::playStateText,
                         [this](const QString& text) { texts.push_back(text); });
        std::vector<CatalogueListModel::Row> rows;
        for (int id = 1; id <= 3; ++id)
            rows.push_back({{QStringLiteral("曲%1").arg(id), "歌手", "专辑", "网络"},
                            QStringLiteral("%1vst://remotehost/%1.wav").arg(id, 7, 10, QLatin1Char('0')),
                            0});
        favourites.setRows(rows);
        setLoop("8");
    }
    void TearDown() override { workers.shutdown(); }

    void setLoop(const QString& value) {
        config.write(config::Key::Loop, value);
        transport.applyStartMode();
    }
    // The open row plays; once the transport has queued the row to follow, it is heard.
    // False when nothing was queued.
    bool playToTheQueuedRow() {
        player.report(PlayState::Playing);
        if (!fixtures::waitFor([&] { return !player.queued().isEmpty(); }, 2000))
            return false;
        player.beginHandover();
        player.finishHandover();
        return true;
    }
    // Lets the transport's zero-delay timers and queued calls run.
    static void settle() { runFor(20); }

    QByteArray urlOf(int row) const {
        return playback.itemFor(catalogue::Favourites, {favourites.row(row).entry, "", "", ""}).url;
    }

    QTemporaryDir dir;
    fs::path folder{dir.path().toStdString()};
    config::ConfigDocument config;
    test::ScriptedPlayer player;
    platform::CurlHttpClient http;
    shell::Workers workers;
    Playback playback{&player, http, workers};
    CatalogueListModel favourites{CatalogueListModel::favouriteColumns()};
    test::RecordingVolume volume;
    Transport transport{&player, &volume, playback, favourites, config};
    std::vector<int> started;        // favourites rows started by the transport
    std::vector<int> playedAtStart;  // size of `PlayedRows` right after each of those starts
    std::vector<QString> texts;      // play-state texts shown
};

// Next or Previous while the player hands over to the queued row: dropping that row ends
// the one before it, which must not start yet another row after the one asked for.
TEST_F(ScriptedTransportTest, NextOrPreviousInTheHandOverMomentStartsOneRow) {
    const struct {
        const char* what;
        std::function<void()> press;
        int row;
    } cases[] = {
        {"next", [&] { transport.next(); }, 1},
        {"previous", [&] { transport.previous(); }, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        transport.stop();
        favourites.setIcon(-1, 0);
        started.clear();
        transport.next();
        player.report(PlayState::Playing);
        // The row to follow is queued once the start has run its course.
        ASSERT_TRUE(fixtures::waitFor([&] { return player.queued() == urlOf(1); }, 2000));
        player.beginHandover();
        c.press();
        runFor(50);
        EXPECT_EQ(started, (std::vector<int>{0, c.row}));
        EXPECT_EQ(player.url(), urlOf(c.row));
        EXPECT_FALSE(transport.autoNextPending());
    }
}

// The move to the queued row, once heard, starts that row as its own song, and only once.
TEST_F(ScriptedTransportTest, AGaplessMoveStartsTheQueuedRowOnce) {
    transport.next();
    player.report(PlayState::Playing);
    ASSERT_TRUE(fixtures::waitFor([&] { return player.queued() == urlOf(1); }, 2000));
    player.beginHandover();
    player.finishHandover();
    runFor(50);
    EXPECT_EQ(started, (std::vector<int>{0, 1}));
    EXPECT_EQ(player.url(), urlOf(1));
    EXPECT_EQ(favourites.row(1).icon, 1);
    // No second open of the row the player already went on to.
    EXPECT_EQ(player.calls.filter(QStringLiteral("url:")).size(), 1);
}

// In random mode every row plays once, each chosen afresh, before the draw starts over.
TEST_F(ScriptedTransportTest, RandomModePlaysEveryRowOnceBeforeStartingOver) {
    setLoop("9");
    transport.next();
    // The first start is the user's; three automatic ones follow, then a fourth.
    for (int move = 0; move < 4; ++move)
        ASSERT_TRUE(playToTheQueuedRow()) << move;
    settle();
    transport.stop();
    ASSERT_EQ(started.size(), 5u);
    const std::set<int> automatic(started.begin() + 1, started.begin() + 4);
    EXPECT_EQ(automatic.size(), 3u);
    EXPECT_EQ(std::vector<int>(playedAtStart.begin() + 1, playedAtStart.end()),
              (std::vector<int>{1, 2, 3, 1}));
    EXPECT_EQ(transport.playedRows().size(), 1);
}

// Stop, pause and a station's pause (which stops it) leave the next row alone; the end of
// the item starts it, and says the item ended, then stopped.
TEST_F(ScriptedTransportTest, OnlyTheEndOfAnItemStartsTheNextSong) {
    ASSERT_TRUE(transport.autoAdvance());
    transport.next();
    player.report(PlayState::Playing);
    struct Case {
        const char* what;
        int source;
        void (Transport::*command)();
        PlayState state;
    };
    const Case cases[] = {
        {"stop", 7, &Transport::stop, PlayState::Stopped},
        {"pause of a station stops it", 6, &Transport::pause, PlayState::Stopped},
        {"pause", 7, &Transport::pause, PlayState::Paused},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        playback.current().sourceList = c.source;
        transport.play();
        player.report(PlayState::Playing);
        (transport.*c.command)();
        settle();
        EXPECT_EQ(player.playState(), c.state);
        EXPECT_FALSE(transport.autoNextPending());
        EXPECT_EQ(started, std::vector<int>{0});
    }
    EXPECT_EQ(texts.back(), "暂停播放");

    transport.play();
    ASSERT_TRUE(playToTheQueuedRow());
    settle();
    EXPECT_EQ(started, (std::vector<int>{0, 1}));
    EXPECT_EQ(player.url(), urlOf(1));
    for (int row = 0; row < favourites.rowCount(); ++row)
        EXPECT_EQ(favourites.row(row).icon,
                  row == 1 ? CatalogueListModel::NowPlaying : CatalogueListModel::Plain)
            << row;
    const auto ended = std::find(texts.begin(), texts.end(), QStringLiteral("播放结束"));
    ASSERT_NE(ended, texts.end());
    EXPECT_EQ(*(ended + 1), "停止播放");
}

// With Loop "7" (no mode of the button) a song stops at its end: nothing is queued.
TEST_F(ScriptedTransportTest, AnUnknownLoopNumberStopsAtTheEndOfTheSong) {
    setLoop("7");
    EXPECT_FALSE(transport.autoAdvance());
    transport.next();
    player.report(PlayState::Playing);
    settle();
    EXPECT_TRUE(player.queued().isEmpty());
    player.report(PlayState::MediaEnded);
    player.report(PlayState::Stopped);
    settle();
    EXPECT_EQ(started, std::vector<int>{0});
    EXPECT_FALSE(transport.autoNextPending());
    EXPECT_EQ(texts.back(), "停止播放");
}

// A row that fails moves on to the next; once every row has failed in a row the transport
// stops trying and the failure stays on show. The user's Next starts a new run of tries:
// each case begins right after the one before, rows unchanged.
TEST_F(ScriptedTransportTest, AFailedRowMovesOnUntilEveryRowHasFailed) {
    struct Case {
        const char* mode;
        bool thirdPlays;  // the third row plays; otherwise it fails too
    };
    for (const Case& c : {Case{"8", true}, Case{"9", true}, Case{"8", false}, Case{"9", false}}) {
        SCOPED_TRACE(std::string("mode ") + c.mode + (c.thirdPlays ? ", one good row" : ", all broken"));
        transport.stop();
        setLoop(c.mode);
        transport.forgetPlayedRows();
        favourites.setIcon(-1, CatalogueListModel::Plain);
        started.clear();
        texts.clear();
        transport.next();
        // Each row the transport opens fails, but for the good one; after each failure the
        // transport opens another row or stops trying.
        for (int opened = 0; opened < 6; ++opened) {
            if (c.thirdPlays && player.url() == urlOf(2)) {
                player.report(PlayState::Playing);
                break;
            }
            const size_t before = started.size();
            player.report(PlayState::Failed);
            ASSERT_TRUE(fixtures::waitFor(
                [&] { return started.size() > before || !transport.autoNextPending(); }, 5000));
            if (started.size() == before)
                break;
        }
        settle();
        expectFailureRun(started, texts, *c.mode == '8', c.thirdPlays);
        if (!c.thirdPlays) {
            EXPECT_FALSE(transport.autoNextPending());
            EXPECT_EQ(player.playState(), PlayState::Failed);
        }
    }
}

// A station whose stream drops is opened again after each pause of the plan; stop, the
// station's pause or another item end the retries, and a station that stays down is given up.
class ScriptedRadioTest : public ScriptedTransportTest {
protected:
    static constexpr const char* kStation = "http://127.0.0.1:9/station.mp3";

    void playStation() {
        playback.playRequest(catalogue::Radio, PlayRow{QStringLiteral("1|") + kStation, "电台一", ""});
        player.report(PlayState::Playing);
    }
    // The stream drops, and each opening again fails, until `attempts` retries were told
    // or the station was given up.
    bool dropStation(int attempts) {
        player.report(PlayState::Failed);
        return fixtures::waitFor(
            [&] {
                if (player.playState() == PlayState::Transitioning)
                    player.report(PlayState::Failed);
                return countOf(QStringLiteral("正在重连")) >= attempts ||
                       countOf(QStringLiteral("重连失败")) > 0;
            },
            2000);
    }
    int countOf(const QString& text) const { return int(std::count(texts.begin(), texts.end(), text)); }
};

TEST_F(ScriptedRadioTest, ADroppedStationIsOpenedAgainUntilItPlays) {
    transport.setReconnectPlan({milliseconds(5), milliseconds(20), milliseconds(20000)});
    playStation();
    ASSERT_TRUE(dropStation(2));
    EXPECT_TRUE(transport.reconnecting());
    // The same station is asked for again; no favourites song takes its place.
    EXPECT_EQ(player.url(), QByteArray(kStation));
    EXPECT_TRUE(started.empty());
    // The next opening plays.
    ASSERT_TRUE(fixtures::waitFor([&] { return player.playState() == PlayState::Transitioning; }, 2000));
    player.report(PlayState::Playing);
    EXPECT_FALSE(transport.reconnecting());
    EXPECT_EQ(texts.back(), "正在播放");
}

TEST_F(ScriptedRadioTest, StopPauseOrAnotherItemEndTheRetries) {
    transport.setReconnectPlan({milliseconds(5), milliseconds(20), milliseconds(20000)});
    const struct {
        const char* what;
        void (*command)(Transport&);
        bool station;  // the station is still the open item, stopped
    } cases[] = {
        {"stop", [](Transport& t) { t.stop(); }, true},
        {"pause of a station", [](Transport& t) { t.pause(); }, true},
        {"the next favourites song", [](Transport& t) { t.next(); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        texts.clear();
        started.clear();
        playStation();
        ASSERT_TRUE(dropStation(1));
        c.command(transport);
        EXPECT_FALSE(transport.reconnecting());
        const int attempts = countOf(QStringLiteral("正在重连"));
        const int opened = int(player.calls.filter(QStringLiteral("url:")).size());
        // Long enough for several more pauses of the plan to have run out.
        runFor(100);
        EXPECT_EQ(countOf(QStringLiteral("正在重连")), attempts);
        EXPECT_EQ(player.calls.filter(QStringLiteral("url:")).size(), opened);
        if (c.station) {
            EXPECT_EQ(player.url(), QByteArray(kStation));
            EXPECT_EQ(player.playState(), PlayState::Stopped);
            EXPECT_TRUE(started.empty());
        } else {
            EXPECT_EQ(player.url(), urlOf(0));
            EXPECT_EQ(started, std::vector<int>{0});
        }
    }
}

TEST_F(ScriptedRadioTest, AStationThatStaysDownIsGivenUp) {
    transport.setReconnectPlan({milliseconds(5), milliseconds(20), milliseconds(60)});
    playStation();
    ASSERT_TRUE(dropStation(100));
    ASSERT_EQ(countOf(QStringLiteral("重连失败")), 1);
    const int attempts = countOf(QStringLiteral("正在重连"));
    // 5 + 10 + 20 + 20 ms fit into 60 ms: four attempts, then no more.
    EXPECT_EQ(attempts, int(Reconnect::pauses(transport.reconnectPlan()).size()));
    EXPECT_FALSE(transport.reconnecting());
    runFor(100);
    EXPECT_EQ(countOf(QStringLiteral("正在重连")), attempts);
    EXPECT_TRUE(started.empty());
}

}  // namespace
}  // namespace tb::playback
