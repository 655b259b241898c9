// The move to the queued song as a sound server hears it: the client plays into a
// PulseAudio null sink whose monitor is recorded, and the change of song is told when the
// new song's first sound reaches the server, not when mpv starts decoding it.

#include "fixtures/soundserver.h"
#include "core/catalogue/cataloguelistmodel.h"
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

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <utility>
#include <vector>

namespace tb::playback {
namespace {

namespace fs = std::filesystem;
using catalogue::CatalogueListModel;
using fixtures::waitFor;

// Song "a" is a low tone, every other song a high one, so the recording tells them apart.
constexpr double kLow = 440.0;
constexpr double kHigh = 2000.0;

// How many times a 10 ms block crosses zero, and whether it is loud at all.
int crossings(const std::vector<int16_t>& samples) {
    int count = 0;
    for (size_t i = 1; i < samples.size(); ++i)
        count += (samples[i - 1] < 0) != (samples[i] < 0);
    return count;
}
bool loud(const std::vector<int16_t>& samples) {
    for (int16_t s : samples)
        if (std::abs(int(s)) > 4000)
            return true;
    return false;
}

TEST(SoundServerTest, TheNextSongIsToldWhenTheServerPlaysIt) {
    fixtures::SoundServer sound;  // before the player: it points the player at the server
    if (!sound.running())
        GTEST_SKIP() << "pulseaudio could not start here";

    const std::string low = fixtures::sineWav(1.0, 8000, kLow);
    const std::string high = fixtures::sineWav(1.5, 8000, kHigh);
    fixtures::LoopbackServer host;
    host.server().Get(".*", [&](const httplib::Request& request, httplib::Response& response) {
        if (request.path.find("up_view.php") != std::string::npos)
            response.set_content("ok", "text/plain");
        else
            response.set_content(request.path.find("/a.wav") != std::string::npos ? low : high, "audio/wav");
    });
    host.start();

    QTemporaryDir dir;
    const fs::path folder(dir.path().toStdString());
    fs::copy_file(fs::path(TONEBROOK_SOURCE_DIR) / "dist" / "Config.xml", folder / "Config.xml");
    config::ConfigDocument config;
    ASSERT_TRUE(config.load(folder / "Config.xml"));
    config.write(config::Key::Loop, "8");  // in order, once

    platform::MpvPlayer player{nullptr, QStringLiteral("pulse")};
    platform::CurlHttpClient http;
    shell::Workers workers;
    Playback playback{&player, http, workers};
    playback.setBases(QString::fromStdString(host.base()), QString::fromStdString(host.base()));
    CatalogueListModel favourites{CatalogueListModel::favouriteColumns()};
    favourites.setRows({{{"a", "歌手", "专辑", "网络"}, "0000001vst://remotehost/a.wav", 0},
                        {{"b", "歌手", "专辑", "网络"}, "0000002vst://remotehost/b.wav", 0}});
    test::RecordingVolume volume;
    Transport transport{&player, &volume, playback, favourites, config};
    transport.applyStartMode();

    QElapsedTimer clock;
    clock.start();
    qint64 movedAt = -1;
    int moves = 0;
    std::vector<std::pair<PlayState, bool>> ends;  // each end reported, and whether in a move
    QObject::connect(&transport, &Transport::favouriteStarted, [&](int row) {
        if (row == 1 && movedAt < 0)
            movedAt = clock.elapsed();
    });
    QObject::connect(&player, &platform::MpvPlayer::queuedStarted, [&] { ++moves; });
    QObject::connect(&player, &platform::MpvPlayer::playStateChanged, [&](PlayState state) {
        if (state == PlayState::MediaEnded || state == PlayState::Stopped)
            ends.emplace_back(state, player.handingOver());
    });
    ASSERT_TRUE(sound.startRecording(clock));

    transport.next();
    // The first block of the high tone after the low one: when the server played "b".
    qint64 heardLowAt = -1, heardHighAt = -1;
    ASSERT_TRUE(waitFor(
        [&] {
            for (const auto& block : sound.blocks()) {
                if (!loud(block.samples))
                    continue;
                const int count = crossings(block.samples);
                if (count < 15 && heardLowAt < 0)
                    heardLowAt = block.arrivedMs;
                else if (count > 25 && heardLowAt >= 0 && heardHighAt < 0)
                    heardHighAt = block.arrivedMs;
            }
            return heardHighAt >= 0 && movedAt >= 0;
        },
        20000))
        << "low tone heard at " << heardLowAt << " ms, high at " << heardHighAt << " ms, told at " << movedAt
        << " ms";
    const auto endsOfTheMove = ends;
    transport.stop();
    EXPECT_EQ(moves, 1);

    // The recording arrives some milliseconds after the server plays it: the move may be
    // told that much before the block that shows it, never the output's buffer ahead.
    EXPECT_GE(movedAt, heardHighAt - 80) << "told " << heardHighAt - movedAt << " ms before it was heard";
    EXPECT_LE(movedAt, heardHighAt + 100) << "told " << movedAt - heardHighAt << " ms after it was heard";
    // A gapless move never shows the player as stopped.
    for (const auto& [state, inMove] : endsOfTheMove)
        EXPECT_TRUE(inMove) << "an end outside the move: " << int(state);
}

}  // namespace
}  // namespace tb::playback
