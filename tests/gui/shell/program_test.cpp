/*
 * Drives the whole Program that TestProgram builds: how it ends when the first login dialog is
 * closed or the configuration file is missing, and how its wiring connects the tray actions, the
 * visibility of the windows, the tray tooltip and the play panel to the transport and the player.
 * ProgramTest builds the program with the real X11 hotkey grab and keeps a guarded pointer to the
 * player, so a test can see the moment the program destroys it. The ProgramWiring tests write
 * short sine WAV files into the program's directory and add them as favourites rows. They then
 * trigger tray actions found by object name and wait on labels, on the transport's ticking state
 * or on the player's position.
 */
#include "app/shell/program.h"
#include "app/config/logindialog.h"
#include "app/lyrics/minilyricswindow.h"
#include "app/playback/playpanel.h"
#include "app/shell/mainwindow.h"
#include "app/widgets/elidedlabel.h"
#include "core/favourites/favouritesstore.h"
#include "core/playback/playstate.h"
#include "core/playback/transport.h"
#include "core/ports/desktop.h"
#include "core/ports/hotkey.h"
#include "core/ports/httpclient.h"
#include "core/ports/sounds.h"
#include "core/ports/volume.h"
#include "fixtures/wav.h"
#include "platform/curlhttpclient.h"
#include "platform/mpvplayer.h"
#include "platform/mpvsounds.h"
#include "platform/sodiumsecretstore.h"
#include "platform/x11hotkey.h"
#include "support/appdir.h"
#include "support/findwidget.h"
#include "support/quietdesktop.h"
#include "support/recordingprompts.h"
#include "support/testprogram.h"
#include "support/trywait.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QSignalSpy>
#include <QSlider>
#include <QSystemTrayIcon>
#include <QTest>

#include <fstream>

namespace tb::gui {
namespace {

class ProgramTest : public ::testing::Test {
protected:
    // The program with the real boss key grab, which fails quietly without an X display.
    Program* make() {
        // Taken before run.make(), so the test holds a QPointer that turns null once the program
        // deletes the player.
        player_ = run.player.data();
        prompts_ = run.prompts;
        return &run.make();
    }
    // True as soon as any top-level widget is visible. The tests use it to prove nothing is left
    // on screen.
    static bool anyVisibleWindow() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible())
                return true;
        return false;
    }
    // dir and program are references into run, so they must be declared after it; members are
    // initialised in declaration order.
    tb::test::TestProgram run{std::make_unique<platform::X11HotKey>()};
    tb::test::AppDir& dir = run.dir;
    std::unique_ptr<Program>& program = run.program;
    QPointer<ports::MediaPlayer> player_;
    // Points into run's recorder, is set by make(), and stays null until then.
    tb::test::RecordingPrompts* prompts_ = nullptr;
};

TEST_F(ProgramTest, FirstShowOpensTheLoginModallyAndClosingItEndsTheProgram) {
    Program* p = make();
    ASSERT_TRUE(p->start());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(p->mainWindow()));
    TB_TRY_VERIFY(p->loginDialog()->isVisible(), 5000);
    EXPECT_EQ(p->loginDialog()->windowTitle(), QStringLiteral(" Lyrafon用户登陆"));
    // The login dialog must open at exactly 348 by 252.
    EXPECT_EQ(p->loginDialog()->size(), QSize(348, 252));
    EXPECT_EQ(QApplication::activeModalWidget(), p->loginDialog());

    QSignalSpy ended(p, &Program::programEnded);
    // A worker that spins until asked to stop. Ending the program must stop it, which running() ==
    // 0 confirms below.
    p->workers().start([](std::stop_token stop) {
        while (!stop.stop_requested())
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    });
    // close() returns false because the dialog refuses its own close event; the program ends
    // instead.
    EXPECT_FALSE(p->loginDialog()->close());
    EXPECT_TRUE(p->ended());
    EXPECT_EQ(ended.count(), 1);
    // The player is already gone right after the close, before the Program object itself is
    // destroyed.
    EXPECT_TRUE(player_.isNull()) << "the player goes first";
    EXPECT_EQ(p->workers().running(), 0);
    // Destroying the program must leave no top-level widget visible.
    program.reset();
    EXPECT_FALSE(anyVisibleWindow());
}

TEST_F(ProgramTest, BrokenConfigurationEndsBeforeAnyWindow) {
    // Removing the configuration before make() makes start() fail.
    QFile::remove(dir.file("Config.xml"));
    Program* p = make();
    EXPECT_FALSE(p->start());
    EXPECT_TRUE(p->ended());
    // Exactly one prompt is shown, and it carries the configuration error text.
    ASSERT_EQ(prompts_->shown.size(), 1u);
    EXPECT_EQ(prompts_->shown[0].text, QStringLiteral("读取系统配置文件出错，请重新安装！"));
    EXPECT_TRUE(player_.isNull());
    // The login dialog was never created.
    EXPECT_EQ(p->loginDialog(), nullptr);
    EXPECT_FALSE(anyVisibleWindow());
}

}  // namespace
}  // namespace tb::gui

namespace tb::gui {
namespace {

// The tray's transport items reach the transport through the program's wiring.
TEST(ProgramWiring, TrayItemsRunTheTransport) {
    tb::test::TestProgram run;
    ASSERT_TRUE(run.create());
    auto& rows = run.program->favourites().rows();
    for (int i = 0; i < 2; ++i) {
        const QString file = run.dir.file(QStringLiteral("t%1.wav").arg(i));
        // sineWav(3) gives a short file; the test only needs it to start playing.
        std::ofstream(file.toStdString(), std::ios::binary) << fixtures::sineWav(3);
        // The row's entry is seven characters followed by the file path, and its icon is 0. The
        // mid(7) at the end strips those seven characters again.
        rows.appendRow({{QString::number(i), "s", "a", "本地硬盘"}, "0000000" + file, 0});
    }
    const QObject* window = &run.window();
    // Looks up a QAction under the main window by its object name.
    auto item = [window](const char* name) { return tb::test::named<QAction>(window, name); };
    QLabel* state = tb::test::named<QLabel>(window, "zhuangtai");
    ASSERT_NE(state, nullptr);
    // Waits up to 20 s for the state label to read exactly the given text.
    const auto shows = [state](const char* text) {
        return QTest::qWaitFor([&] { return state->text() == QString::fromUtf8(text); }, 20000);
    };

    // With nothing playing, next starts the first row, which is marked with icon 1.
    item("tray_next")->trigger();
    EXPECT_EQ(rows.row(0).icon, 1);
    ASSERT_TRUE(shows("正在播放"));
    item("tray_pause")->trigger();
    ASSERT_TRUE(shows("暂停播放"));
    item("tray_play")->trigger();
    ASSERT_TRUE(shows("正在播放"));
    item("tray_stop")->trigger();
    // Stop is checked at once, with no wait.
    EXPECT_EQ(state->text(), "停止播放");
    // With two rows, prev from the first row goes to the second.
    item("tray_prev")->trigger();
    EXPECT_EQ(rows.row(1).icon, 1);
    // The player gets the row's path with the first seven characters removed.
    EXPECT_EQ(run.player->url(), rows.row(1).entry.mid(7));
}

// Playing with neither the main window nor the mini lyrics window shown, the position timer
// sleeps; either window showing again wakes it.
TEST(ProgramWiring, NothingTicksWhileNoWindowShowsThePlayingItem) {
    tb::test::TestProgram run;
    ASSERT_TRUE(run.create());
    const QString file = run.dir.file(QStringLiteral("t.wav"));
    // A 30-length file keeps playing through all the waits below.
    std::ofstream(file.toStdString(), std::ios::binary) << fixtures::sineWav(30);
    run.program->favourites().rows().appendRow({{"曲", "s", "a", "本地硬盘"}, "0000000" + file, 0});
    playback::Transport& transport = run.program->transport();
    QWidget& lyrics = *run.program->miniLyrics();
    run.window().show();
    tb::test::named<QAction>(&run.window(), "tray_next")->trigger();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return run.player->playState() == playback::PlayState::Playing; }, 20000));
    EXPECT_TRUE(transport.ticking());

    run.window().hide();
    // After hiding, the test waits up to 2 s for the position timer to stop.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !transport.ticking(); }, 2000)) << "hidden in the tray";
    lyrics.show();
    // The check runs right after show(), with no wait, so the timer must restart when the lyrics
    // window shows.
    EXPECT_TRUE(transport.ticking()) << "the lyrics window alone shows";
    lyrics.close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !transport.ticking(); }, 2000));
    run.window().show();
    EXPECT_TRUE(transport.ticking()) << "back from the tray";
    // Stops playback so nothing keeps playing past the test.
    run.player->stop();
}

// With the main window in the tray the tooltip is all the user sees: it follows every
// change of song at once, though no position tick runs.
TEST(ProgramWiring, TheTrayTooltipFollowsTheSongWhileTheWindowIsInTheTray) {
    tb::test::TestProgram run;
    ASSERT_TRUE(run.create());
    auto& rows = run.program->favourites().rows();
    for (int i = 0; i < 2; ++i) {
        const QString file = run.dir.file(QStringLiteral("t%1.wav").arg(i));
        std::ofstream(file.toStdString(), std::ios::binary) << fixtures::sineWav(30);
        rows.appendRow({{QStringLiteral("曲%1").arg(i), "歌手", "a", "本地硬盘"}, "0000000" + file, 0});
    }
    auto* tray = tb::test::named<QSystemTrayIcon>(&run.window(), "tray");
    ASSERT_NE(tray, nullptr);
    // Showing and then hiding the window puts it in the tray.
    run.window().show();
    run.window().hide();
    for (const char* item : {"tray_next", "tray_next", "tray_prev"}) {
        tb::test::named<QAction>(&run.window(), item)->trigger();
        // The playing row is whichever row has icon 1. The tooltip must name that row's song
        // straight after the trigger, with no event processing and no position tick.
        const int row = rows.row(0).icon == 1 ? 0 : 1;
        EXPECT_EQ(tray->toolTip(), QStringLiteral("歌手-曲%1").arg(row)) << item;
    }
    run.player->stop();
}

// Back from the tray, the position shows as it stands now, not as it stood when the window
// went: the first frame after showing is already right.
TEST(ProgramWiring, RestoredFromTheTrayTheWindowShowsTheCurrentPosition) {
    tb::test::TestProgram run;
    ASSERT_TRUE(run.create());
    const QString file = run.dir.file(QStringLiteral("t.wav"));
    std::ofstream(file.toStdString(), std::ios::binary) << fixtures::sineWav(30);
    run.program->favourites().rows().appendRow({{"曲", "s", "a", "本地硬盘"}, "0000000" + file, 0});
    run.window().show();
    tb::test::named<QAction>(&run.window(), "tray_next")->trigger();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return run.player->playState() == playback::PlayState::Playing; }, 20000));
    auto* elapsed = tb::test::named<QLabel>(&run.window(), "yi");
    auto* position = tb::test::named<QSlider>(&run.window(), "jindu");
    ASSERT_TRUE(elapsed && position);
    run.window().hide();
    // The elapsed text is taken right after the window is hidden.
    const QString hiddenAt = elapsed->text();
    // Waits until the player's position has moved on, so a stale label would differ from the
    // current position.
    ASSERT_TRUE(QTest::qWaitFor([&] { return run.player->currentPositionString() != hiddenAt; }, 5000));
    run.window().show();
    // Checked immediately after show(), so the label must be refreshed while the window is being
    // shown.
    EXPECT_EQ(elapsed->text(), run.player->currentPositionString());
    // The slider holds the position truncated to an int.
    EXPECT_EQ(position->value(), int(run.player->currentPosition()));
    run.player->stop();
}

// A now-playing text longer than the label ends in "…", never in half a character; the
// play-state label beside it never moves the position slider, whatever it says.
TEST(ProgramWiring, TheNowPlayingTextIsElidedAndTheSliderStaysPut) {
    tb::test::TestProgram run;
    ASSERT_TRUE(run.create());
    // A fixed size keeps the long text wider than the label.
    run.window().resize(796, 595);
    run.window().show();
    auto* panel = tb::test::named<PlayPanel>(&run.window(), "playp");
    ASSERT_NE(panel, nullptr);
    panel->showNowPlaying(QStringLiteral("陈子航-奇异恩典 (风中的旋律) 现场版 2006 北京演唱会"));
    // Lets layout run, so the label has its real width before the elided text is read.
    QCoreApplication::processEvents();
    auto* label = static_cast<ElidedLabel*>(panel->nowPlaying);
    const QString shown = label->shownText();
    // U+2026 is the one-character ellipsis.
    EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
    EXPECT_LE(label->fontMetrics().horizontalAdvance(shown), label->contentsRect().width());
    // text() keeps the whole string; only the shown text is cut.
    EXPECT_EQ(label->text(), QStringLiteral("陈子航-奇异恩典 (风中的旋律) 现场版 2006 北京演唱会"));

    // The slider's geometry is recorded once; every state text below must leave it unchanged.
    const QRect slider = panel->position->geometry();
    for (const char* state :
         {"正在重连（30秒后）", "正在重连（1秒后）", "重连失败", "连接失败", "正在播放"}) {
        panel->playState->setText(QString::fromUtf8(state));
        QCoreApplication::processEvents();
        EXPECT_EQ(panel->position->geometry(), slider) << state;
    }
}

}  // namespace
}  // namespace tb::gui
