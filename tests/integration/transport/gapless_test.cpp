// Play-through of the favourites list with the next row queued in the real libmpv player
// (null audio): songs and play reports from a loopback server.

#include "core/catalogue/cataloguelistmodel.h"
#include "core/catalogue/section.h"
#include "core/config/configdocument.h"
#include "core/config/configkeys.h"
#include "core/playback/playback.h"
#include "core/playback/playstate.h"
#include "core/playback/transport.h"
#include "core/shell/workers.h"
#include "fixtures/loopbackserver.h"
#include "fixtures/waitfor.h"
#include "fixtures/wav.h"
#include "platform/curlhttpclient.h"
#include "platform/mpvplayer.h"
#include "support/printcodes.h"
#include "support/recordingvolume.h"

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace tb::playback {
namespace {

namespace fs = std::filesystem;
using catalogue::CatalogueListModel;
using fixtures::runFor;
using fixtures::waitFor;

// Songs at any path but "/missing…" (404); play reports recorded by their id.
class SongHost {
public:
    explicit SongHost(double seconds)
        : song_(fixtures::sineWav(seconds)) {
        http_.server().Get(".*", [this](const httplib::Request& request, httplib::Response& response) {
            if (request.path.find("up_view.php") != std::string::npos) {
                std::lock_guard lock(mutex_);
                reports_.push_back(request.get_param_value("id"));
                response.set_content("ok", "text/plain");
            } else if (request.path.find("/missing") != std::string::npos) {
                response.status = 404;
            } else {
                response.set_content(song_, "audio/wav");
            }
        });
        http_.start();
    }
    QString base() const { return QString::fromStdString(http_.base()); }
    std::vector<std::string> reports() const {
        std::lock_guard lock(mutex_);
        return reports_;
    }

private:
    const std::string song_;
    mutable std::mutex mutex_;
    std::vector<std::string> reports_;
    fixtures::LoopbackServer http_;  // last, so it stops before the rest goes
};

class GaplessTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::copy_file(fs::path(TONEBROOK_SOURCE_DIR) / "dist" / "Config.xml", folder / "Config.xml");
        ASSERT_TRUE(config.load(folder / "Config.xml"));
        playback.setBases(host.base(), host.base());
        QObject::connect(&transport, &Transport::favouriteStarted, [this](int row) {
            started.push_back(row);
            // What the row looked like when the transport started it.
            iconsAtStart.push_back(icons());
            lastDrawn.push_back(transport.playedRows().isEmpty() ? -1
                                                                 : transport.playedRows().back().toInt());
        });
        QObject::connect(&transport, &Transport::playStateText,
                         [this](const QString& text) { texts.push_back(text); });
        QObject::connect(&playback, &Playback::nowPlayingChanged,
                         [this](const QString& text) { nowPlaying.push_back(text); });
        QObject::connect(&playback, &Playback::lyricPreparationRequested, [this] { ++lyricPreparations; });
        QObject::connect(&player, &platform::MpvPlayer::queuedStarted, [this] { ++moves; });
    }
    void TearDown() override { player.stop(); }

    void setLoop(const QString& value) {
        config.write(config::Key::Loop, value);
        transport.applyStartMode();
    }
    // Favourites rows of the service's songs; a name starting with "missing" is not there.
    void setRows(const std::vector<QString>& names) {
        std::vector<CatalogueListModel::Row> rows;
        int id = 1;
        for (const QString& name : names)
            rows.push_back(
                {{name, QStringLiteral("歌手"), "专辑", "网络"},
                 QStringLiteral("%1vst://remotehost/%2.wav").arg(id++, 7, 10, QLatin1Char('0')).arg(name),
                 0});
        favourites.setRows(rows);
    }
    std::vector<int> icons() const {
        std::vector<int> out;
        for (int i = 0; i < favourites.rowCount(); ++i)
            out.push_back(favourites.row(i).icon);
        return out;
    }
    std::vector<int> marked(int row) const {
        std::vector<int> out(size_t(favourites.rowCount()), 0);
        out[size_t(row)] = 1;
        return out;
    }
    QByteArray urlOf(int row) const {
        return playback.itemFor(catalogue::Favourites, {favourites.row(row).entry, "", "", ""}).url;
    }
    bool waitForPlaying() {
        return waitFor([&] { return player.playState() == PlayState::Playing && player.duration() > 0; });
    }

    SongHost host{0.8};
    QTemporaryDir dir;
    fs::path folder{dir.path().toStdString()};
    config::ConfigDocument config;
    platform::MpvPlayer player{nullptr, QStringLiteral("null")};
    platform::CurlHttpClient http;
    shell::Workers workers;
    Playback playback{&player, http, workers};
    CatalogueListModel favourites{CatalogueListModel::favouriteColumns()};
    test::RecordingVolume volume;
    Transport transport{&player, &volume, playback, favourites, config};
    std::vector<int> started;                    // favourites rows started by the transport
    std::vector<std::vector<int>> iconsAtStart;  // the favourites icons right after each
    std::vector<int> lastDrawn;                  // the last of `PlayedRows` right after each
    std::vector<QString> texts;                  // play-state texts shown
    std::vector<QString> nowPlaying;             // now-playing texts shown
    int lyricPreparations = 0;
    int moves = 0;  // the player went on to its queued item by itself
};

TEST_F(GaplessTest, ThePlayThroughStartsEachRowOnceAndInOrder) {
    struct Case {
        const char* mode;
        std::vector<QString> rows;
        int moves;  // automatic starts the player made by itself
    };
    const Case cases[] = {
        {"8", {"a", "b", "c"}, 2},
        {"9", {"a", "b", "c"}, 2},
        // The failing row is started as any other, then the next one follows as now.
        {"8", {"a", "missing", "c"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("mode ") + c.mode + ", " + c.rows[1].toStdString());
        setLoop(c.mode);
        transport.forgetPlayedRows();
        setRows(c.rows);
        started.clear(), iconsAtStart.clear(), lastDrawn.clear(), texts.clear(), nowPlaying.clear();
        lyricPreparations = 0, moves = 0;
        const size_t reportsBefore = host.reports().size();

        transport.next();
        ASSERT_TRUE(waitFor([&] { return started.size() == 3; }));
        ASSERT_TRUE(waitForPlaying());
        transport.stop();
        EXPECT_EQ(moves, c.moves);
        if (*c.mode == '8') {
            EXPECT_EQ(started, (std::vector<int>{0, 1, 2}));
        }
        // Each start's side effects once, for its own row, in order.
        ASSERT_EQ(nowPlaying.size(), 3u);
        EXPECT_EQ(lyricPreparations, 3);
        for (size_t i = 0; i < 3; ++i) {
            const int row = started[i];
            EXPECT_EQ(nowPlaying[i], QStringLiteral("歌手-") + c.rows[size_t(row)]);
            EXPECT_EQ(iconsAtStart[i], marked(row));
            // Random play plays the row it drew in advance.
            if (i > 0 && *c.mode == '9') {
                EXPECT_EQ(lastDrawn[i], row);
            }
        }
        EXPECT_EQ(player.url(), urlOf(started[2]));
        ASSERT_TRUE(waitFor([&] { return host.reports().size() == reportsBefore + 3; }));
        const std::vector<std::string> all = host.reports();
        // One report per start; they go out side by side, so they may arrive in any order.
        std::vector<std::string> reports(all.begin() + long(reportsBefore), all.end());
        std::vector<std::string> expected;
        for (size_t i = 0; i < 3; ++i)
            expected.push_back(
                QStringLiteral("%1").arg(started[i] + 1, 7, 10, QLatin1Char('0')).toStdString());
        std::sort(reports.begin(), reports.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(reports, expected);
        // The end of each row that played is still told, before the next starts.
        EXPECT_EQ(std::count(texts.begin(), texts.end(), QStringLiteral("播放结束")), c.moves);
        EXPECT_EQ(std::count(texts.begin(), texts.end(), QStringLiteral("连接失败")), c.moves == 2 ? 0 : 1);
    }
}

TEST_F(GaplessTest, AUsersActionDropsOrReplacesTheQueuedRow) {
    struct Case {
        const char* what;
        std::function<void()> act;
        std::vector<int> started;  // favourites rows the transport starts, the first included
        int moves;                 // of those, started by the player by itself
    };
    // Each case would start row 1 next if the row queued before the action stayed.
    const Case cases[] = {
        {"stop", [&] { transport.stop(); }, {0}, 0},
        {"repeat one", [&] { transport.setMode(PlayMode::RepeatOne); }, {0}, 0},
        {"pick",
         [&] {
             // A double-click on the last row, as the favourites view makes it.
             playback.playRequest(catalogue::Favourites, PlayRow{favourites.row(2).entry, "c", "歌手"});
             favourites.setIcon(-1, 0);
             favourites.setIcon(2, 1);
         },
         {0, 0},
         1},
        {"next", [&] { transport.next(); }, {0, 1, 2}, 1},
        {"another list",
         [&] {
             setRows({"d", "e", "f"});
         },
         {0, 0},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setLoop("8");
        setRows({"a", "b", "c"});
        started.clear();
        moves = 0;
        transport.next();
        ASSERT_TRUE(waitForPlaying());
        c.act();
        if (c.started.size() > 1) {
            ASSERT_TRUE(waitFor([&] { return started.size() == c.started.size(); }));
        } else {
            // Long enough for the row to end twice over.
            runFor(2000);
            EXPECT_EQ(player.url(), urlOf(0));
        }
        transport.stop();
        EXPECT_EQ(started, c.started);
        EXPECT_EQ(moves, c.moves);
        EXPECT_EQ(player.url(), urlOf(c.started.back()));
    }
}

// The move to the queued song is told when that song is heard. mpv starts the queued item
// while the sound output still holds the end of the one before (a few hundred milliseconds
// in the null output, as in a desktop sound server); everything the move sets off (the
// now-playing text, the play report, the lyrics) waits until then. The end reported on the
// way is told as part of a move, so that listeners never see the player stop.
TEST_F(GaplessTest, TheMoveIsToldWhenTheNextSongIsHeard) {
    setLoop("8");
    setRows({"a", "b"});
    QElapsedTimer clock;
    qint64 playingAt = -1, movedAt = -1;
    std::vector<std::pair<PlayState, bool>> ends;  // each end reported, and whether in a move
    QObject::connect(&player, &platform::MpvPlayer::playStateChanged, [&](PlayState state) {
        if (state == PlayState::Playing && playingAt < 0)
            playingAt = clock.elapsed();
        if (state == PlayState::MediaEnded || state == PlayState::Stopped)
            ends.emplace_back(state, player.handingOver());
    });
    QObject::connect(&transport, &Transport::favouriteStarted, [&](int row) {
        if (row == 1 && movedAt < 0)
            movedAt = clock.elapsed();
    });
    clock.start();
    transport.next();
    ASSERT_TRUE(waitFor([&] { return started.size() == 2; }));
    ASSERT_EQ(moves, 1);
    const std::vector<std::pair<PlayState, bool>> endsOfTheMove = ends;
    transport.stop();
    ASSERT_GE(playingAt, 0);
    // The first song is 0.8 s from its first sound; the move came with the second's.
    const double heardFor = double(movedAt - playingAt) / 1000.0;
    EXPECT_GT(heardFor, 0.65);
    EXPECT_LT(heardFor, 2.0);
    const std::vector<std::pair<PlayState, bool>> told{{PlayState::MediaEnded, true},
                                                       {PlayState::Stopped, true}};
    EXPECT_EQ(endsOfTheMove, told);
    EXPECT_FALSE(player.handingOver());
}

}  // namespace
}  // namespace tb::playback
