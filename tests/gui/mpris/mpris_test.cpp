// The program on a D-Bus session bus of the test's own (a real dbus-daemon): what a desktop
// panel reads of the playing demo song, the commands media keys send, and what clients may
// send wrongly.

#include "app/catalogue/catalogueview.h"
#include "app/mpris/mprisplayer.h"
#include "app/mpris/mprisservice.h"
#include "app/shell/mainwindow.h"
#include "busclient.h"
#include "core/catalogue/catalogue.h"
#include "core/catalogue/cataloguelistmodel.h"
#include "core/catalogue/section.h"
#include "core/favourites/favouritesstore.h"
#include "core/lyrics/lyrics.h"
#include "core/lyrics/lyrictext.h"
#include "core/playback/playback.h"
#include "core/playback/transport.h"
#include "core/shell/workers.h"
#include "fixtures/demoservice.h"
#include "fixtures/privatebus.h"
#include "fixtures/waitfor.h"
#include "fixtures/wav.h"
#include "support/printcodes.h"
#include "support/testprogram.h"

#include <gtest/gtest.h>
#include <QDBusObjectPath>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <unistd.h>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>

namespace tb::gui {
namespace {

using fixtures::runFor;
using fixtures::waitFor;
using playback::PlayMode;
using playback::PlayState;
using test::BusClient;

// The root interface, for Identity, DesktopEntry, CanQuit, CanRaise, Raise and Quit; an empty
// interface in BusClient means the player's instead.
const QString kRoot = QStringLiteral("org.mpris.MediaPlayer2");

class MprisTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Without the private daemon every test here stops at once rather than reaching the
        // machine's session bus.
        ASSERT_FALSE(bus.address().isEmpty()) << "dbus-daemon did not start";
        // Config is pointed at the in-process demo service before create(), which builds the
        // program from it.
        ASSERT_TRUE(fixtures::pointConfigAt(run.dir.path(), service));
        // The program gets its own named connection to the private bus, so the fixture's client
        // talks to this program only.
        run.ports.sessionBus =
            QDBusConnection::connectToBus(bus.address(), QStringLiteral("tonebrook-program"));
        ASSERT_TRUE(run.create());
        ASSERT_NE(program().mpris(), nullptr);
        ASSERT_TRUE(program().mpris()->registered());
    }
    void TearDown() override {
        // The program goes before its connection is dropped by name, and dropping it lets the next
        // test's SetUp connect afresh.
        run.program->workers().shutdown();
        run.program.reset();
        QDBusConnection::disconnectFromBus(QStringLiteral("tonebrook-program"));
    }
    Program& program() { return *run.program; }
    // What a successful login leaves behind, as far as the bus cares.
    void logIn() {
        // Only the user name is set, and refresh makes the bus side take it up; commands are
        // refused until then (see WhatClientsSendWronglyIsIgnoredOrClamped).
        program().user().userName = QStringLiteral("demo");
        program().mpris()->refresh();
    }
    // Plays new song `row` and waits until it plays and its lyrics fetch has ended.
    void playNewSong(int row) {
        const catalogue::CatalogueListModel& songs = *program().catalogue().list(catalogue::NewSongs);
        // Columns 1, 2 and 3 are the title, artist and album that the metadata test compares.
        const playback::PlayRow play{songs.row(row).entry, songs.cell(row, 1), songs.cell(row, 2),
                                     songs.cell(row, 3)};
        program().playback().playRequest(catalogue::NewSongs, play);
        ASSERT_TRUE(waitFor([&] { return run.player->playState() == PlayState::Playing; }));
        // The fetch counts as running while the timeline is exactly two entries with the download
        // notice second; any other timeline means it ended, with or without lyrics.
        ASSERT_TRUE(waitFor([&] {
            const auto timeline = program().lyrics().timeline().snapshot();
            return timeline->size() != 2 ||
                   !timeline->at(1).text.contains(QStringLiteral("正在从服务器下载歌词"));
        }));
    }
    // Opens the new songs and plays the first of them that has lyrics; its row.
    int playSongWithLyrics() {
        // The song repeats, so it cannot end (and be announced stopped) while a slow machine reads it.
        program().transport().setMode(PlayMode::RepeatOne);
        program().catalogueView().openSection(catalogue::NewSongs);
        const catalogue::CatalogueListModel& songs = *program().catalogue().list(catalogue::NewSongs);
        EXPECT_TRUE(waitFor([&] { return songs.rowCount() > 2; }));
        // At most 12 rows are tried, each played until its lyrics fetch has ended before its
        // lyrics are checked.
        for (int row = 0; row < songs.rowCount() && row < 12; ++row) {
            playNewSong(row);
            if (!lyrics::plainLyrics(*program().lyrics().timeline().snapshot()).isEmpty())
                return row;
        }
        ADD_FAILURE() << "no new song with lyrics";
        return -1;
    }
    // Local songs of `seconds` each in the favourites list, for Next and Previous.
    void addFavourites(int count, double seconds) {
        for (int i = 0; i < count; ++i) {
            const QString file = songs.filePath(QStringLiteral("song%1.wav").arg(i));
            // A sine WAV of the given length is written for each row, so the songs play locally
            // without the demo service.
            std::ofstream(file.toStdString(), std::ios::binary) << fixtures::sineWav(seconds);
            program().favourites().rows().appendRow(
                {{QStringLiteral("曲%1").arg(i), "歌手", "专辑", "本地硬盘"}, "0000000" + file, 0});
        }
    }
    bool waitForState(PlayState state) {
        return waitFor([&] { return run.player && run.player->playState() == state; });
    }
    QString status(BusClient& client) { return client.get(QStringLiteral("PlaybackStatus")).toString(); }
    // The properties of each change from `first` on, for a failure's message.
    std::string announcedSince(size_t first) const {
        // Lists each change as key=value; a map value such as Metadata shows only its keys.
        std::string out;
        for (size_t i = first; i < client.changes.size(); ++i) {
            out += "\n";
            for (auto it = client.changes[i].cbegin(); it != client.changes[i].cend(); ++it)
                out += it.key().toStdString() + "=" +
                       (it.value().canConvert<QString>() ? it.value().toString()
                                                         : it.value().toMap().keys().join(','))
                           .toStdString() +
                       " ";
        }
        return out;
    }

    fixtures::PrivateBus bus;
    fixtures::DemoService service;
    test::TestProgram run;
    QTemporaryDir songs;
    // Declared after bus, so it connects to the daemon's address once the daemon has started.
    BusClient client{bus.address(), QStringLiteral("panel")};
};

TEST_F(MprisTest, APanelSeesThePlayingDemoSongAndItsLyrics) {
    EXPECT_EQ(client.get(QStringLiteral("Identity"), kRoot).toString(), "Lyrafon");
    EXPECT_EQ(client.get(QStringLiteral("DesktopEntry"), kRoot).toString(), "tonebrook");
    EXPECT_TRUE(client.get(QStringLiteral("CanQuit"), kRoot).toBool());
    EXPECT_TRUE(client.get(QStringLiteral("CanRaise"), kRoot).toBool());
    // Before anything plays, the status is Stopped and the track id is kNoTrack.
    EXPECT_EQ(status(client), "Stopped");
    EXPECT_EQ(client.metadata().value("mpris:trackid").value<QDBusObjectPath>().path(),
              MprisPlayer::kNoTrack);

    logIn();
    const int row = playSongWithLyrics();
    ASSERT_GE(row, 0);
    const catalogue::CatalogueListModel& songs = *program().catalogue().list(catalogue::NewSongs);
    ASSERT_TRUE(waitFor([&] { return status(client) == "Playing"; }));
    ASSERT_TRUE(waitFor([&] { return client.metadata().contains("mpris:length"); }));
    const QVariantMap data = client.metadata();
    EXPECT_EQ(data.value("xesam:title").toString(), songs.cell(row, 1));
    EXPECT_EQ(data.value("xesam:artist").toStringList(), QStringList{songs.cell(row, 2)});
    EXPECT_EQ(data.value("xesam:album").toString(), songs.cell(row, 3));
    EXPECT_FALSE(songs.cell(row, 3).isEmpty());
    EXPECT_TRUE(data.value("xesam:url").toString().startsWith(service.fileBase()))
        << data.value("xesam:url").toString().toStdString();
    // mpris:length is in microseconds; dividing by 1e6 gives seconds, compared with the player's
    // duration within a millisecond.
    EXPECT_NEAR(double(data.value("mpris:length").toLongLong()) / 1e6, run.player->duration(), 0.001);
    const QString lyrics = lyrics::plainLyrics(*program().lyrics().timeline().snapshot());
    EXPECT_EQ(data.value("xesam:asText").toString(), lyrics);
    EXPECT_TRUE(data.value("mpris:trackid")
                    .value<QDBusObjectPath>()
                    .path()
                    .startsWith("/org/mpris/MediaPlayer2/tonebrook/track/"));
    EXPECT_TRUE(waitFor([&] { return client.get(QStringLiteral("Position")).toLongLong() > 0; }));

    // The panel was told, without asking: the status and the lyrics came by PropertiesChanged.
    ASSERT_TRUE(waitFor([&] {
        bool playing = false, text = false;
        for (const QVariantMap& change : client.changes) {
            playing = playing || change.value("PlaybackStatus").toString() == "Playing";
            text = text || change.value("Metadata").toMap().value("xesam:asText").toString() == lyrics;
        }
        return playing && text;
    }));
    // While the song just plays on, nothing is announced: Position is read, never sent. What the
    // start still sends (the bus delivers late on a busy machine) is let in first.
    ASSERT_TRUE(waitFor([&] {
        // Each try runs the event loop for 500 ms and succeeds only when nothing new arrived, so
        // the count below starts from a quiet bus.
        const size_t before = client.changes.size();
        runFor(500);
        return client.changes.size() == before;
    })) << announcedSince(0);
    const size_t announced = client.changes.size();
    runFor(1000);
    EXPECT_EQ(client.changes.size(), announced) << announcedSince(announced);
}

TEST_F(MprisTest, MediaKeysDriveTheTransport) {
    logIn();
    addFavourites(2, 20.0);
    program().transport().next();
    ASSERT_TRUE(waitForState(PlayState::Playing));
    // Waits for CanSeek before any seek is sent.
    ASSERT_TRUE(waitFor([&] { return client.get("CanSeek").toBool(); }));
    const QByteArray first = run.player->url();

    ASSERT_TRUE(client.call("PlayPause"));
    EXPECT_TRUE(waitForState(PlayState::Paused));
    EXPECT_TRUE(waitFor([&] { return status(client) == "Paused"; }));
    ASSERT_TRUE(client.call("PlayPause"));
    EXPECT_TRUE(waitForState(PlayState::Playing));

    // Seek is relative, in microseconds; the Seeked signal tells where it went.
    const double before = run.player->currentPosition();
    // 5'000'000 µs is 5 s forward; Seeked reports the new absolute position, checked to be within
    // 1 s of before + 5.
    ASSERT_TRUE(client.call("Seek", {qlonglong(5'000'000)}));
    ASSERT_TRUE(waitFor([&] { return !client.seeks.empty(); }));
    EXPECT_NEAR(double(client.seeks.back()) / 1e6, before + 5.0, 1.0);
    EXPECT_TRUE(waitFor([&] { return run.player->currentPosition() >= before + 4.0; }));

    // A seek on the play panel is announced the same way.
    program().transport().seek(2);
    ASSERT_TRUE(waitFor([&] { return client.seeks.size() == 2; }));
    EXPECT_EQ(client.seeks.back(), 2'000'000);

    ASSERT_TRUE(client.call("Next"));
    EXPECT_TRUE(waitFor([&] { return run.player->url() != first; }));
    EXPECT_EQ(program().transport().currentFavourite(), 1);
    EXPECT_TRUE(waitFor([&] { return client.metadata().value("xesam:title").toString() == "曲1"; }));
    EXPECT_EQ(client.metadata().value("xesam:album").toString(), "专辑");
    ASSERT_TRUE(client.call("Previous"));
    EXPECT_TRUE(waitFor([&] { return run.player->url() == first; }));

    // Modes both ways: the three play modes and LoopStatus with Shuffle.
    const struct {
        const char* property;
        QVariant value;
        PlayMode mode;
        QString loop;
        bool shuffle;
    } modes[] = {
        {"LoopStatus", "Track", PlayMode::RepeatOne, "Track", false},
        {"Shuffle", true, PlayMode::ShuffleList, "Playlist", true},
        {"Shuffle", false, PlayMode::LoopList, "Playlist", false},
        {"LoopStatus", "Track", PlayMode::RepeatOne, "Track", false},
        {"LoopStatus", "Playlist", PlayMode::LoopList, "Playlist", false},
    };
    for (const auto& m : modes) {
        SCOPED_TRACE(m.property);
        ASSERT_TRUE(client.set(m.property, m.value));
        EXPECT_EQ(program().transport().loopMode(), m.mode);
        EXPECT_EQ(client.get("LoopStatus").toString(), m.loop);
        EXPECT_EQ(client.get("Shuffle").toBool(), m.shuffle);
    }
    // The play panel's mode button shows on the bus too.
    program().transport().nextMode();
    EXPECT_TRUE(client.get("Shuffle").toBool());

    // 0.5×255 = 127.5, which rounds to 128; the bus then reports 128/255 rather than the 0.5 that
    // was set.
    ASSERT_TRUE(client.set("Volume", 0.5));
    EXPECT_EQ(program().transport().volume(), 128);
    EXPECT_NEAR(client.get("Volume").toDouble(), 128 / 255.0, 1e-9);

    ASSERT_TRUE(client.call("Stop"));
    EXPECT_TRUE(waitForState(PlayState::Stopped));
    EXPECT_TRUE(waitFor([&] { return status(client) == "Stopped"; }));
    // After Stop the same song stays loaded: 300 ms later the URL is still the first one.
    runFor(300);
    EXPECT_EQ(run.player->url(), first);
}

// Playing through the favourites with the window in the tray (no position ticks): a panel
// sees each song's own length, and the gapless moves between them never as a stop.
TEST_F(MprisTest, APlayThroughIsOnePlayingWithEachSongsLengthWhileTheWindowIsInTheTray) {
    logIn();
    const double lengths[] = {1.0, 1.6, 2.2};
    for (int i = 0; i < 3; ++i) {
        const QString file = songs.filePath(QStringLiteral("song%1.wav").arg(i));
        std::ofstream(file.toStdString(), std::ios::binary) << fixtures::sineWav(lengths[i]);
        program().favourites().rows().appendRow(
            {{QStringLiteral("曲%1").arg(i), "歌手", "专辑", "本地硬盘"}, "0000000" + file, 0});
    }
    // LoopList over three songs, so the play-through runs on until each of the three has started.
    program().transport().setMode(PlayMode::LoopList);
    // Shown once and then hidden, as the window is when it is sent to the tray.
    run.window().show();
    run.window().hide();
    std::vector<int> started;
    QObject::connect(&program().transport(), &playback::Transport::favouriteStarted,
                     [&](int row) { started.push_back(row); });
    program().transport().next();
    ASSERT_TRUE(waitFor([&] { return started.size() == 3; }));
    ASSERT_TRUE(waitForState(PlayState::Playing));
    // What the bus delivers late on a busy machine is let in.
    ASSERT_TRUE(waitFor([&] {
        // Searches from the newest change back to the latest Metadata, which must be the third
        // song's and must carry its length.
        for (auto it = client.changes.rbegin(); it != client.changes.rend(); ++it)
            if (it->contains("Metadata"))
                return it->value("Metadata").toMap().value("xesam:title").toString() == "曲2" &&
                       it->value("Metadata").toMap().contains("mpris:length");
        return false;
    })) << announcedSince(0);
    // The copy is taken before stop(), so the stop's own announcement is not among what is
    // checked.
    const std::vector<QVariantMap> seen = client.changes;
    program().transport().stop();

    bool playing = false;
    // Once Playing has been seen, no later change may say Stopped.
    for (const QVariantMap& change : seen) {
        const QString state = change.value("PlaybackStatus").toString();
        playing = playing || state == "Playing";
        EXPECT_FALSE(playing && state == "Stopped") << announcedSince(0);
    }
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        qlonglong length = -1;
        // The last announcement of each title wins; -1 remains if a title never appeared, and that
        // fails the check.
        for (const QVariantMap& change : seen) {
            const QVariantMap data = change.value("Metadata").toMap();
            if (data.value("xesam:title").toString() == QStringLiteral("曲%1").arg(i))
                length = data.value("mpris:length").toLongLong();
        }
        EXPECT_NEAR(double(length) / 1e6, lengths[i], 0.05) << announcedSince(0);
    }
}

TEST_F(MprisTest, WhatClientsSendWronglyIsIgnoredOrClamped) {
    addFavourites(2, 20.0);
    program().transport().next();
    // The song plays before logIn, so the commands below must leave it alone.
    ASSERT_TRUE(waitForState(PlayState::Playing));
    // Before the login every command and setting is left alone.
    const struct {
        const char* method;
        QVariantList args;
    } early[] = {
        {"PlayPause", {}}, {"Pause", {}}, {"Stop", {}}, {"Next", {}}, {"Seek", {qlonglong(3'000'000)}}};
    const QByteArray first = run.player->url();
    for (const auto& c : early) {
        SCOPED_TRACE(c.method);
        // The call itself gets a reply; only its effect is refused.
        EXPECT_TRUE(client.call(c.method, c.args));
        EXPECT_EQ(run.player->playState(), PlayState::Playing);
        EXPECT_EQ(run.player->url(), first);
    }
    EXPECT_TRUE(client.set("Volume", 0.1));
    EXPECT_TRUE(client.set("LoopStatus", "Track"));
    // 0.1×255 = 25.5 would round to 26, so any value but 26 shows the setting was ignored.
    EXPECT_NE(program().transport().volume(), 26);
    EXPECT_NE(program().transport().loopMode(), PlayMode::RepeatOne);
    // CanPlay reads false before the login.
    EXPECT_FALSE(client.get("CanPlay").toBool());
    EXPECT_TRUE(client.seeks.empty());

    logIn();
    ASSERT_TRUE(waitFor([&] { return client.get("CanSeek").toBool(); }));
    const QString track = client.metadata().value("mpris:trackid").value<QDBusObjectPath>().path();
    const qlonglong length = client.metadata().value("mpris:length").toLongLong();
    ASSERT_GT(length, 0);

    // SetPosition with a stale id, or before the start, or past the end: nothing happens.
    const struct {
        const char* what;
        QString id;
        qlonglong at;
    } positions[] = {
        {"stale track id", "/org/mpris/MediaPlayer2/tonebrook/track/9999", 1'000'000},
        {"no track", MprisPlayer::kNoTrack, 1'000'000},
        {"negative", track, -5'000'000},
        {"past the end", track, length + 1},
        {"huge", track, std::numeric_limits<qlonglong>::max()},
    };
    for (const auto& p : positions) {
        SCOPED_TRACE(p.what);
        EXPECT_TRUE(client.call("SetPosition", {QVariant::fromValue(QDBusObjectPath(p.id)), p.at}));
    }
    EXPECT_TRUE(client.seeks.empty());
    EXPECT_EQ(run.player->url(), first);
    // The right id and a position inside the song do seek.
    // The signals come in order: an ignored call that had seeked would show before this one.
    ASSERT_TRUE(
        client.call("SetPosition", {QVariant::fromValue(QDBusObjectPath(track)), qlonglong(4'000'000)}));
    ASSERT_TRUE(waitFor([&] { return !client.seeks.empty(); }));
    // Exactly one seek is recorded, at exactly 4 s.
    EXPECT_EQ(client.seeks, std::vector<qlonglong>{4'000'000});

    // Seek far back stops at the start; far forward goes on to the next song.
    ASSERT_TRUE(client.call("Seek", {std::numeric_limits<qlonglong>::min()}));
    ASSERT_TRUE(waitFor([&] { return client.seeks.size() == 2; }));
    EXPECT_EQ(client.seeks.back(), 0);
    // The maximum offset runs past the end and goes on to the next favourite without a Seeked
    // signal, so seeks stays at two.
    ASSERT_TRUE(client.call("Seek", {std::numeric_limits<qlonglong>::max()}));
    EXPECT_EQ(program().transport().currentFavourite(), 1);
    EXPECT_TRUE(waitFor([&] { return client.metadata().value("xesam:title").toString() == "曲1"; }));
    EXPECT_EQ(client.seeks.size(), 2u);

    // Volume: no number is ignored; out of range is clamped.
    const struct {
        double value;
        int position;
    } volumes[] = {{0.4, 102},
                   {std::nan(""), 102},
                   {10.0, 255},
                   {-3.0, 0},
                   {std::numeric_limits<double>::infinity(), 255}};
    for (const auto& v : volumes) {
        SCOPED_TRACE(v.value);
        EXPECT_TRUE(client.set("Volume", v.value));
        EXPECT_EQ(program().transport().volume(), v.position);
    }
    // Modes the player does not have are left as they are.
    for (const char* loop : {"None", "Everything", ""}) {
        SCOPED_TRACE(loop);
        // Each value is accepted by the bus while the transport keeps LoopList, the mode it
        // already had.
        EXPECT_TRUE(client.set("LoopStatus", QString::fromLatin1(loop)));
        EXPECT_EQ(program().transport().loopMode(), PlayMode::LoopList);
    }
    // Rate 0 is accepted, but Rate still reads 1.0 and the song keeps playing.
    EXPECT_TRUE(client.set("Rate", 0.0));
    EXPECT_EQ(client.get("Rate").toDouble(), 1.0);
    EXPECT_TRUE(waitForState(PlayState::Playing));
}

TEST_F(MprisTest, TwoClientsAtOnceRaiseAndQuit) {
    logIn();
    // A second client on its own connection name, as media keys would be.
    BusClient other(bus.address(), QStringLiteral("media-keys"));
    addFavourites(1, 20.0);
    program().transport().next();
    ASSERT_TRUE(waitForState(PlayState::Playing));
    ASSERT_TRUE(waitFor([&] { return status(client) == "Playing" && status(other) == "Playing"; }));
    // Both clients read the same metadata, and a pause from one is seen by the other.
    EXPECT_EQ(client.metadata(), other.metadata());
    ASSERT_TRUE(other.call("Pause"));
    EXPECT_TRUE(waitFor([&] { return status(client) == "Paused"; }));

    run.window().hide();
    // Raise on the root interface must show the hidden window again.
    ASSERT_TRUE(client.call("Raise", {}, kRoot));
    EXPECT_TRUE(waitFor([&] { return run.window().isVisible(); }));

    ASSERT_TRUE(other.call("Quit", {}, kRoot));
    EXPECT_TRUE(waitFor([&] { return program().ended(); }));
    // After Quit the program ends and its name leaves the bus.
    EXPECT_TRUE(waitFor([&] { return !client.nameOnBus(); }));
}

TEST_F(MprisTest, TheBusGoingAwayLeavesTheProgramPlaying) {
    logIn();
    addFavourites(2, 20.0);
    // The daemon is ended before playback starts, and the transport must go on without any bus.
    bus.end();
    program().transport().next();
    ASSERT_TRUE(waitForState(PlayState::Playing));
    program().transport().pause();
    ASSERT_TRUE(waitForState(PlayState::Paused));
    program().transport().next();
    EXPECT_TRUE(waitForState(PlayState::Playing));
    EXPECT_EQ(program().transport().currentFavourite(), 1);
}

// playerctl, as a user would type it: it shows the song and its lyrics, and pauses it.
TEST_F(MprisTest, PlayerctlShowsTheSongAndItsLyricsAndPausesIt) {
    if (QStandardPaths::findExecutable(QStringLiteral("playerctl")).isEmpty())
        GTEST_SKIP() << "no playerctl here";
    // Run without blocking: the program answers it on this very thread.
    const auto playerctl = [this](const QStringList& args) {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.address());
        process.setProcessEnvironment(env);
        // --player=tonebrook picks the program by the last part of its bus name.
        process.start(QStringLiteral("playerctl"), QStringList{QStringLiteral("--player=tonebrook")} + args);
        EXPECT_TRUE(waitFor([&] { return process.state() == QProcess::NotRunning; }));
        return QString::fromUtf8(process.readAllStandardOutput());
    };
    logIn();
    const int row = playSongWithLyrics();
    ASSERT_GE(row, 0);
    const catalogue::CatalogueListModel& songs = *program().catalogue().list(catalogue::NewSongs);
    const QString shown = playerctl({QStringLiteral("metadata")});
    EXPECT_TRUE(shown.contains(songs.cell(row, 1))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("xesam:asText"))) << shown.toStdString();
    const QString firstLine =
        lyrics::plainLyrics(*program().lyrics().timeline().snapshot()).section(u'\n', 0, 0);
    EXPECT_TRUE(shown.contains(firstLine)) << shown.toStdString();
    EXPECT_EQ(playerctl({QStringLiteral("status")}).trimmed(), "Playing");

    playerctl({QStringLiteral("play-pause")});
    EXPECT_TRUE(waitForState(PlayState::Paused));
    EXPECT_EQ(playerctl({QStringLiteral("status")}).trimmed(), "Paused");
}

// Without a session bus the program runs as before and says so once on stderr.
TEST(MprisNoBus, TheProgramRunsOnAndSaysSoOnce) {
    QTemporaryDir dir;
    const QString log = dir.filePath("stderr");
    test::TestProgram run;
    // A socket path in the temporary folder on which no daemon listens, so the connection fails.
    run.ports.sessionBus = QDBusConnection::connectToBus(
        QStringLiteral("unix:path=%1").arg(dir.filePath("no-bus")), QStringLiteral("tonebrook-nobus"));
    // stderr is flushed and its descriptor saved, fd 2 is pointed at the file during create(), and
    // then fd 2 is restored, so only what create writes is captured.
    std::fflush(stderr);
    const int saved = ::dup(2);
    FILE* out = std::fopen(log.toLocal8Bit().constData(), "w");
    ASSERT_NE(out, nullptr);
    ::dup2(::fileno(out), 2);
    const bool created = run.create();
    std::fflush(stderr);
    ::dup2(saved, 2);
    ::close(saved);
    std::fclose(out);
    ASSERT_TRUE(created);
    ASSERT_NE(run.program->mpris(), nullptr);
    EXPECT_FALSE(run.program->mpris()->registered());
    QFile file(log);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    int said = 0;
    // Counts the lines that mention D-Bus; exactly one is expected.
    for (const QByteArray& line : lines)
        said += line.contains("D-Bus") ? 1 : 0;
    EXPECT_EQ(said, 1) << lines.join('|').toStdString();

    QTemporaryDir songs;
    const QString song = songs.filePath("a.wav");
    std::ofstream(song.toStdString(), std::ios::binary) << fixtures::sineWav(5.0);
    // A local song still plays when no bus is connected.
    run.program->playback().playRequest(catalogue::Favourites, playback::PlayRow{"0000000" + song, "a", "b"});
    EXPECT_TRUE(waitFor([&] { return run.player->playState() == PlayState::Playing; }));
    // The program is destroyed before its connection name is dropped.
    run.program.reset();
    QDBusConnection::disconnectFromBus(QStringLiteral("tonebrook-nobus"));
}

// The shipped program connects to the bus once its first window is up, not before.
TEST(MprisStart, TheClientComesOnTheSessionBusAfterItsFirstWindow) {
    fixtures::PrivateBus bus;
    ASSERT_FALSE(bus.address().isEmpty()) << "dbus-daemon did not start";
    QTemporaryDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.address());
    // The runtime and config folders point into a temporary folder, so the started client reads
    // none of the machine user's settings.
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcess client;
    client.setProcessEnvironment(env);
    client.start(QStringLiteral(CLIENT), {});
    ASSERT_TRUE(client.waitForStarted());
    BusClient panel(bus.address(), QStringLiteral("panel"));
    // Stops waiting once the name appears or the process has ended; the state check below tells
    // which of the two happened.
    EXPECT_TRUE(waitFor([&] { return panel.nameOnBus() || client.state() == QProcess::NotRunning; }));
    EXPECT_EQ(panel.get(QStringLiteral("Identity"), kRoot).toString(), "Lyrafon");
    // On failure the client's stderr is shown.
    EXPECT_EQ(client.state(), QProcess::Running) << client.readAllStandardError().toStdString();
    client.terminate();
    client.waitForFinished(5000);
}

}  // namespace
}  // namespace tb::gui
