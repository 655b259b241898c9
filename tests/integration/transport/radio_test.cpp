// A radio station whose stream drops while it plays: the demo service in this process cuts
// its streams and refuses new ones, the real libmpv player (null audio) listens. What the
// transport does about a drop, case by case, is tested on the scripted player.

#include "core/catalogue/cataloguelistmodel.h"
#include "core/catalogue/section.h"
#include "core/config/configdocument.h"
#include "core/config/configkeys.h"
#include "core/playback/playback.h"
#include "core/playback/playstate.h"
#include "core/playback/transport.h"
#include "core/shell/workers.h"
#include "fixtures/demoservice.h"
#include "fixtures/waitfor.h"
#include "fixtures/wav.h"
#include "platform/curlhttpclient.h"
#include "platform/mpvplayer.h"
#include "support/printcodes.h"
#include "support/recordingvolume.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace tb::playback {
namespace {

namespace fs = std::filesystem;
using catalogue::CatalogueListModel;
using fixtures::runFor;
using fixtures::waitFor;
using std::chrono::milliseconds;

class RadioTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::copy_file(fs::path(TONEBROOK_SOURCE_DIR) / "dist" / "Config.xml", folder / "Config.xml");
        ASSERT_TRUE(config.load(folder / "Config.xml"));
        config.write(config::Key::Loop, "8");
        transport.applyStartMode();
        // A favourites song, which the end of an item would start in this mode.
        const fs::path song = folder / "song.wav";
        std::ofstream(song, std::ios::binary) << fixtures::sineWav(5.0);
        favourites.appendRow(
            {{"曲", "歌手", "专辑", "本地硬盘"}, "0000000" + QString::fromStdString(song.string()), 0});
        QObject::connect(&transport, &Transport::playStateText,
                         [this](const QString& text) { texts.append(text); });
        QObject::connect(&transport, &Transport::favouriteStarted,
                         [this](int row) { started.push_back(row); });
        transport.setReconnectPlan({milliseconds(20), milliseconds(80), milliseconds(20000)});
    }
    void TearDown() override {
        service.refuseStreams(false);
        player.stop();
    }
    void playStation() {
        station = service.stationAddress(0);
        ASSERT_FALSE(station.isEmpty());
        playback.playRequest(catalogue::Radio, PlayRow{"1|" + station, "电台一", ""});
        ASSERT_TRUE(waitFor([&] { return player.playState() == PlayState::Playing; }));
    }
    // Cuts the stream and keeps the station down until the retries are seen.
    void dropStation(int attempts) {
        service.refuseStreams(true);
        service.cutStreams();
        ASSERT_TRUE(waitFor([&] { return countOf(QStringLiteral("正在重连")) >= attempts; }))
            << texts.join(" ").toStdString();
        ASSERT_TRUE(transport.reconnecting());
    }
    int countOf(const QString& text) const { return int(texts.count(text)); }
    bool waitingShown() const {
        return std::any_of(texts.begin(), texts.end(),
                           [](const QString& t) { return t.startsWith(QStringLiteral("正在重连（")); });
    }

    fixtures::DemoService service;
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
    QString station;           // the stream address playing
    QStringList texts;         // the play state line, oldest first
    std::vector<int> started;  // favourites rows started
};

TEST_F(RadioTest, ADroppedStationComesBackByItself) {
    playStation();
    dropStation(2);
    EXPECT_TRUE(waitingShown()) << texts.join(" ").toStdString();
    // The same station is asked for again; no favourites song takes its place.
    EXPECT_EQ(player.url(), station.toUtf8());
    EXPECT_TRUE(started.empty());

    service.refuseStreams(false);
    ASSERT_TRUE(waitFor([&] { return player.playState() == PlayState::Playing; }));
    EXPECT_EQ(player.url(), station.toUtf8());
    EXPECT_FALSE(transport.reconnecting());
    EXPECT_EQ(texts.back(), "正在播放");
    EXPECT_TRUE(started.empty());

    // A second drop starts the retries afresh.
    texts.clear();
    dropStation(1);
    service.refuseStreams(false);
    ASSERT_TRUE(waitFor([&] { return player.playState() == PlayState::Playing; }));
}

}  // namespace
}  // namespace tb::playback
