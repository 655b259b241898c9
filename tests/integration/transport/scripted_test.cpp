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
#include "fixtures/waitfor.h"
#include "platform/curlhttpclient.h"
#include "support/recordingvolume.h"
#include "support/scriptedplayer.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <vector>

namespace tb::playback {
namespace {

namespace fs = std::filesystem;
using catalogue::CatalogueListModel;
using fixtures::runFor;

class ScriptedTransportTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::copy_file(fs::path(TONEBROOK_SOURCE_DIR) / "dist" / "Config.xml", folder / "Config.xml");
        ASSERT_TRUE(config.load(folder / "Config.xml"));
        // Play reports go nowhere: nothing listens on the discard port.
        playback.setBases("http://127.0.0.1:9/", "http://127.0.0.1:9/");
        QObject::connect(&transport, &Transport::favouriteStarted,
                         [this](int row) { started.push_back(row); });
        std::vector<CatalogueListModel::Row> rows;
        for (int id = 1; id <= 3; ++id)
            rows.push_back({{QStringLiteral("曲%1").arg(id), "歌手", "专辑", "网络"},
                            QStringLiteral("%1vst://remotehost/%1.wav").arg(id, 7, 10, QLatin1Char('0')),
                            0});
        favourites.setRows(rows);
        config.write(config::Play, "Loop", "8");
        transport.applyStartMode();
    }
    void TearDown() override { workers.shutdown(); }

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
    std::vector<int> started;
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

}  // namespace
}  // namespace tb::playback
