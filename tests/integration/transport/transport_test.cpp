// The transport commands and play modes over the real libmpv player (null audio output)
// playing short WAV files from a temporary folder.

#include "core/playback/transport.h"
#include "core/catalogue/cataloguelistmodel.h"
#include "core/config/configdocument.h"
#include "core/config/configkeys.h"
#include "core/playback/playback.h"
#include "core/playback/playstate.h"
#include "core/ports/volume.h"
#include "core/shell/workers.h"
#include "failurerun.h"
#include "fixtures/loopbackserver.h"
#include "fixtures/waitfor.h"
#include "fixtures/wav.h"
#include "platform/alsavolume.h"
#include "platform/curlhttpclient.h"
#include "platform/mpvplayer.h"
#include "support/printcodes.h"

#include <QCoreApplication>
#include <QFile>
#include "support/recordingvolume.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <httplib.h>
#include <QSignalSpy>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

namespace tb::playback {
namespace {

namespace fs = std::filesystem;
using catalogue::CatalogueListModel;

using fixtures::runFor;
using fixtures::waitFor;

using test::RecordingVolume;

// Each test gets a fresh copy of the shipped Config.xml in a temporary folder and a Transport over
// the real player with null output; `started`, `playedAtStart` and `texts` fill from the
// transport's signals, so a test can check what was started and shown, in order.
class TransportTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::copy_file(fs::path(TONEBROOK_SOURCE_DIR) / "dist" / "Config.xml", folder / "Config.xml");
        ASSERT_TRUE(config.load(folder / "Config.xml"));
        // The size of the played rows is taken inside the start signal, so a test can tell whether
        // each start had already added to that list.
        QObject::connect(&transport, &Transport::favouriteStarted, [this](int row) {
            started.push_back(row);
            playedAtStart.push_back(int(transport.playedRows().size()));
        });
        QObject::connect(&transport, &Transport::playStateText,
                         [this](const QString& text) { texts.push_back(text); });
    }
    // Playback is stopped before the fixture's members are torn down.
    void TearDown() override { player.stop(); }

    // Favourites rows of local WAV files, each `seconds` long.
    void addRows(int count, double seconds) {
        for (int i = 0; i < count; ++i) {
            // Files are named song0.wav, song1.wav, …; each entry is the seven-character id
            // "0000000" followed by the file's path.
            const fs::path file = folder / ("song" + std::to_string(i) + ".wav");
            std::ofstream(file, std::ios::binary) << fixtures::sineWav(seconds);
            favourites.appendRow({{QStringLiteral("曲%1").arg(i), "歌手", "专辑", "本地硬盘"},
                                  "0000000" + QString::fromStdString(file.string()),
                                  0});
        }
    }
    // mid(7) drops the seven-character id, so "0000000/tmp/x/song1.wav" gives "/tmp/x/song1.wav".
    QString path(int row) const { return favourites.row(row).entry.mid(7); }
    // The icon column of every row, top to bottom; {0, 1, 0} means only row 1 is marked.
    std::vector<int> icons() const {
        std::vector<int> out;
        for (int i = 0; i < favourites.rowCount(); ++i)
            out.push_back(favourites.row(i).icon);
        return out;
    }
    // The value goes only into the in-memory config before the start mode is re-applied; the file
    // on disk keeps what it had, as LoopSettingsAtStartUp checks.
    void setLoop(const QString& value) {
        config.write(config::Key::Loop, value);
        transport.applyStartMode();
    }
    // A separate document reads the file on disk, so this shows what was saved, not the in-memory
    // value; empty if the file does not load.
    QString savedLoop() const {
        config::ConfigDocument saved;
        return saved.load(folder / "Config.xml") ? saved.read(config::Key::Loop) : QString();
    }
    // A duration above zero as well as Playing means the file was opened and measured.
    bool waitForPlaying() {
        return waitFor([&] { return player.playState() == PlayState::Playing && player.duration() > 0; });
    }

    // Declaration order matters: `folder` is built from `dir`, and `playback` and `transport` take
    // members declared above them; members are destroyed in reverse, so `transport` goes before
    // them.
    QTemporaryDir dir;
    fs::path folder{dir.path().toStdString()};
    config::ConfigDocument config;
    platform::MpvPlayer player{nullptr, QStringLiteral("null")};
    platform::CurlHttpClient http;
    shell::Workers workers;
    Playback playback{&player, http, workers};
    CatalogueListModel favourites{CatalogueListModel::favouriteColumns()};
    RecordingVolume volume;
    Transport transport{&player, &volume, playback, favourites, config};
    std::vector<int> started;        // favourites rows started by the transport
    std::vector<int> playedAtStart;  // size of `PlayedRows` right after each of those starts
    std::vector<QString> texts;      // play-state texts shown
};

TEST_F(TransportTest, NextAndPreviousWrapRoundTheFavourites) {
    addRows(3, 2.0);
    // Mode 9 is shuffle, yet next and previous still step to the neighbouring row.
    setLoop("9");
    // Set here so the end of the test can check that stepping leaves it unchanged.
    playback.current().sourceList = 2;
    struct Step {
        void (Transport::*command)();
        int row;
    };
    // From no mark, then round the ends; mode 9 still steps to the neighbour.
    const Step steps[] = {{&Transport::previous, 2}, {&Transport::next, 0}, {&Transport::previous, 2},
                          {&Transport::previous, 1}, {&Transport::next, 2}, {&Transport::next, 0}};
    // Traced with three rows: previous from no mark gives the last row 2, next from 2 wraps to 0,
    // previous from 0 wraps to 2, then previous gives 1, next 2 and next wraps to 0.
    for (const Step& step : steps) {
        (transport.*step.command)();
        EXPECT_EQ(player.url(), path(step.row));
        // Only the row now playing carries the mark.
        std::vector<int> marks(3, 0);
        marks[size_t(step.row)] = 1;
        EXPECT_EQ(icons(), marks);
        // The song id is the entry's seven-character prefix, the same "0000000" for every local
        // row.
        EXPECT_EQ(playback.current().songId, "0000000");
        // The now-playing text is the singer and the title joined by "-".
        EXPECT_EQ(playback.current().nowPlaying, QStringLiteral("歌手-曲%1").arg(step.row));
    }
    // The list the item is said to come from stays.
    EXPECT_EQ(playback.current().sourceList, 2);
    // Neighbour steps add nothing to the played rows.
    EXPECT_TRUE(transport.playedRows().isEmpty());

    // With no rows, next starts nothing, so the count stays at the six steps above.
    favourites.clear();
    transport.next();
    EXPECT_EQ(started.size(), std::size(steps));
}

// Logged in with nothing to play, the position timer sleeps, lyrics shown or not; an item wakes it.
TEST_F(TransportTest, ThePositionTimerSleepsWhileNoItemIsSet) {
    QSignalSpy moved(&transport, &Transport::positionChanged);
    QSignalSpy stepped(&transport, &Transport::lyricStep);
    ASSERT_TRUE(transport.lyricsShown());
    // With no item the timer stops, and until then neither signal fired.
    ASSERT_TRUE(waitFor([&] { return !transport.ticking(); }));
    EXPECT_EQ(moved.count() + stepped.count(), 0);

    addRows(1, 2.0);
    transport.next();
    // Three of each shows the timer running again, not a single stray tick.
    ASSERT_TRUE(waitFor([&] { return moved.count() >= 3 && stepped.count() >= 3; }))
        << "an item started ticks again";
    EXPECT_TRUE(transport.ticking());
}

// Rows the real player cannot play: a song the file host does not have (or whose host is
// gone), and a local file that is no sound. Each is told as a failure and stepped over; the
// scripted player's tests take the transport's choices case by case.
TEST_F(TransportTest, AFailedRowMovesOnUntilEveryRowHasFailed) {
    // Every request to this host gets 404, so a network row served from it cannot play.
    fixtures::LoopbackServer host;
    host.server().Get(".*",
                      [](const httplib::Request&, httplib::Response& response) { response.status = 404; });
    host.start();
    const QString liveHost = QString::fromStdString(host.base());
    // Nothing listens on this port, so network rows pointed here find no host.
    const QString goneHost = QStringLiteral("http://127.0.0.1:%1/").arg(fixtures::closedPort());
    const CatalogueListModel::Row missing{
        {"丢", "歌手", "专辑", "网络"}, QStringLiteral("0000001vst://remotehost/missing.wav"), 0};
    const fs::path noSound = folder / "broken.wav";
    // 4000 bytes of 'Z' are no WAV header, so the player fails on the file.
    std::ofstream(noSound, std::ios::binary) << std::string(4000, 'Z');
    const CatalogueListModel::Row broken{
        {"坏", "歌手", "专辑", "本地硬盘"}, "0000000" + QString::fromStdString(noSound.string()), 0};
    std::ofstream(folder / "good.wav", std::ios::binary) << fixtures::sineWav(3.0);
    const CatalogueListModel::Row good{{"好", "歌手", "专辑", "本地硬盘"},
                                       "0000000" + QString::fromStdString((folder / "good.wav").string()),
                                       0};
    const CatalogueListModel::Row missingToo{
        {"丢", "歌手", "专辑", "网络"}, QStringLiteral("0000002vst://remotehost/missing.wav"), 0};

    struct Case {
        const char* mode;
        bool withGood;  // the third row plays; otherwise it fails too
    };
    // Both cases use mode 8: the first ends on the good third row, the second has all three rows
    // fail.
    for (const Case& c : {Case{"8", true}, Case{"8", false}}) {
        SCOPED_TRACE(std::string("mode ") + c.mode + (c.withGood ? ", one good row" : ", all broken"));
        setLoop(c.mode);
        // The played rows and the records are cleared so each case starts from nothing.
        transport.forgetPlayedRows();
        started.clear();
        texts.clear();
        // The second base points the network rows either at the 404 host or at the closed port.
        playback.setBases(QString(), c.withGood ? liveHost : goneHost);
        favourites.setRows({missing, broken, c.withGood ? good : missingToo});
        transport.next();
        if (c.withGood) {
            ASSERT_TRUE(waitForPlaying());
            // The player's url holds the local path in file-name encoding, so the expectation
            // encodes it the same way.
            EXPECT_EQ(player.url(), QFile::encodeName(path(2)));
            // The broken rows were stepped over, up to the good one.
            expectFailureRun(started, texts, *c.mode == '8', true);
        } else {
            // Done when all three distinct rows were tried, the player shows Failed and no
            // automatic move is queued.
            ASSERT_TRUE(waitFor([&] {
                return std::set<int>(started.begin(), started.end()).size() == 3 &&
                       player.playState() == PlayState::Failed && !transport.autoNextPending();
            }));
            // Every row has failed: no second round, the failure stays on show.
            const size_t tried = started.size();
            // 1.5 s more with no new start shows that no second round begins.
            runFor(1500);
            EXPECT_EQ(started.size(), tried);
            expectFailureRun(started, texts, *c.mode == '8', false);
            EXPECT_FALSE(transport.autoNextPending());
        }
        transport.stop();
    }
}

TEST_F(TransportTest, LoopSettingsAtStartUp) {
    struct Case {
        QString loop;
        PlayMode mode;
        bool autoAdvance;
        bool playerLoop;
        QString hint, status;
    };
    // "abc" behaves like "8"; "7" gives LoopList without auto-advance, and its status text differs
    // from its hint.
    const Case cases[] = {
        {"9", PlayMode::ShuffleList, true, false, "随机当前收藏夹", "随机当前收藏夹"},
        {"10", PlayMode::RepeatOne, false, true, "单曲循环", "单曲循环"},
        {"8", PlayMode::LoopList, true, false, "循环当前收藏夹", "循环当前收藏夹"},
        {"abc", PlayMode::LoopList, true, false, "循环当前收藏夹", "循环当前收藏夹"},
        {"7", PlayMode::LoopList, false, false, "循环当前收藏夹", "循环状态"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.loop.toStdString());
        setLoop(c.loop);
        EXPECT_EQ(transport.loopMode(), c.mode);
        EXPECT_EQ(transport.autoAdvance(), c.autoAdvance);
        EXPECT_EQ(player.loop(), c.playerLoop);
        EXPECT_EQ(transport.modeHint(), c.hint);
        EXPECT_EQ(transport.modeStatus(), c.status);
    }
    // Applied at start-up, the value is not saved.
    EXPECT_EQ(savedLoop(), "8");
}

TEST_F(TransportTest, TheModeButtonCyclesAndSavesAtOnce) {
    // From "7", LoopList, the button steps ShuffleList, RepeatOne, then back to LoopList.
    setLoop("7");
    std::vector<PlayMode> shown;
    QObject::connect(&transport, &Transport::modeShown,
                     [&](PlayMode image, const QString& hint, const QString& status) {
                         shown.push_back(image);
                         EXPECT_EQ(hint, Transport::modeText(image));
                         EXPECT_EQ(status, hint);
                     });
    // The numbers are those Config.xml stores.
    const struct {
        PlayMode mode;
        QString saved;
    } cycle[] = {{PlayMode::ShuffleList, "9"}, {PlayMode::RepeatOne, "10"}, {PlayMode::LoopList, "8"}};
    for (const auto& [mode, saved] : cycle) {
        transport.nextMode();
        EXPECT_EQ(transport.loopMode(), mode);
        // savedLoop reads the file, so each press is written to disk at once, unlike setLoop.
        EXPECT_EQ(savedLoop(), saved);
        // Only RepeatOne makes the player loop, and only it turns auto-advance off.
        EXPECT_EQ(player.loop(), mode == PlayMode::RepeatOne);
        EXPECT_EQ(transport.autoAdvance(), mode != PlayMode::RepeatOne);
    }
    EXPECT_EQ(shown, (std::vector<PlayMode>{PlayMode::ShuffleList, PlayMode::RepeatOne, PlayMode::LoopList}));
}

TEST_F(TransportTest, PositionTimerFollowsThePlayer) {
    addRows(1, 3.0);
    std::vector<int> steps;
    int length = -1, position = -1;
    QString total;
    QObject::connect(&transport, &Transport::lyricStep, [&](int ms) { steps.push_back(ms); });
    QObject::connect(
        &transport, &Transport::positionChanged,
        [&](int l, int p, const QString&, const QString& t) { length = l, position = p, total = t; });
    // 250 ms with no item gives the timer its chance to emit.
    runFor(250);
    // Before any item there is nothing to move: no lyric steps and no position.
    EXPECT_TRUE(steps.empty());
    EXPECT_EQ(length, -1);

    transport.next();
    // The position counts whole seconds, so 1 means a second of the song has played.
    ASSERT_TRUE(waitFor([&] { return position >= 1; }));
    // The 3.0 s file gives a length of 3 and a total of "00:03".
    EXPECT_EQ(length, 3);
    EXPECT_EQ(total, "00:03");
    EXPECT_GE(transport.positionMs(), 1000);
    EXPECT_GE(steps.back(), 1000);
    EXPECT_EQ(texts.back(), "正在播放");

    // Hiding the lyrics stops the lyric steps while the song plays on.
    transport.setLyricsShown(false);
    EXPECT_FALSE(transport.lyricsShown());
    const size_t seen = steps.size();
    runFor(300);
    EXPECT_EQ(steps.size(), seen);
}

TEST_F(TransportTest, VolumeSetsBothChannelsFromTheSlider) {
    // The test expects 0xAB, the top byte of the higher channel 0xAB00.
    volume.current = {0x1234, 0xAB00};
    EXPECT_EQ(transport.startVolume(), 0xAB);
    struct Case {
        int position, level;
    };
    // Each channel's level is the position times 256: 255 gives 65280, 128 gives 32768, 0 gives 0.
    for (const Case c : {Case{255, 65280}, Case{0, 0}, Case{128, 32768}}) {
        transport.setVolume(c.position);
        ASSERT_FALSE(volume.sets.empty());
        EXPECT_EQ(volume.sets.back().left, c.level);
        EXPECT_EQ(volume.sets.back().right, c.level);
    }
    // Without a mixer the player's own volume (0..100) stands in, and the slider starts full.
    volume.present = false;
    // The count is kept to show the mixer is left untouched once it is absent.
    const size_t sets = volume.sets.size();
    // The player's volume is the position times 100 / 255, rounded down: 100 gives 39, 128 gives
    // 50, 255 gives 100.
    for (const Case c : {Case{100, 39}, Case{255, 100}, Case{0, 0}, Case{128, 50}}) {
        SCOPED_TRACE(c.position);
        transport.setVolume(c.position);
        // The player's volume is polled until it matches rather than read at once.
        EXPECT_TRUE(waitFor([&] { return player.volume() == c.level; }))
            << "player volume " << player.volume();
    }
    EXPECT_EQ(volume.sets.size(), sets);
    // Without a mixer the slider starts at the top, 255.
    EXPECT_EQ(transport.startVolume(), 255);
}

TEST(AlsaVolume, NoMixerMeansUnavailable) {
    // A device name that does not exist opens no mixer.
    platform::AlsaVolume missing(QStringLiteral("tonebrook_no_such_device"));
    EXPECT_FALSE(missing.available());
    EXPECT_EQ(missing.level().left, 0);
    EXPECT_EQ(missing.level().right, 0);
    // Setting a level with no mixer is only called here; the checks around it look at what the
    // object reports.
    missing.setLevel({65280, 65280});
    EXPECT_TRUE(missing.elementName().isEmpty());

    // The machine's own device may or may not have a mixer; either way it answers sanely.
    platform::AlsaVolume system;
    // These checks run only when the machine's device has a mixer.
    if (system.available()) {
        EXPECT_TRUE(system.elementName() == "Master" || system.elementName() == "PCM");
        const auto level = system.level();
        EXPECT_GE(level.left, 0);
        EXPECT_LE(level.right, 65535);
    }
}

}  // namespace
}  // namespace tb::playback
