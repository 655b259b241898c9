/*
 * Drives the main window and the program's start-up through the support helpers: an AppDir laid
 * out like an installation, and a TestProgram with recording prompts. A damaged configuration must
 * end the program after a single message and with no window. A good start must set the pages,
 * hosts, favourites, lyrics timeline, skins and tray. The window tests check that closing only
 * hides the window until the application's Quit event arrives, and that the exit items and tray
 * double-click behave. Text from the service must show as plain letters, never as markup.
 */
#include "app/shell/mainwindow.h"
#include "app/config/logindialog.h"
#include "app/lyrics/minilyricswindow.h"
#include "app/shell/program.h"
#include "core/catalogue/section.h"
#include "core/favourites/favouritesstore.h"
#include "core/lyrics/lyrics.h"
#include "core/lyrics/timeline.h"
#include "core/playback/playback.h"
#include "core/playback/transport.h"
#include "core/shell/workers.h"
#include "platform/curlhttpclient.h"
#include "platform/mpvplayer.h"
#include "support/appdir.h"
#include "support/findwidget.h"
#include "support/testprogram.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QSystemTrayIcon>
#include <QTest>
#include <QTextDocument>
#include <QToolButton>

namespace tb::gui {
namespace {

using tb::test::AppDir;
using tb::test::TestProgram;

// Every damaged-configuration case must show exactly this wording.
const QString kConfigError = QStringLiteral("读取系统配置文件出错，请重新安装！");

// A bare frame over the shipped skins, the first one in force.
MainWindow bareWindow(const AppDir& dir) {
    // Returned as a prvalue, so C++17 guaranteed elision builds the window in place in the caller
    // with no copy or move. Two skins are offered, and the first one is in force.
    return MainWindow(dir.path(), {QStringLiteral("月神传说"), QStringLiteral("other")},
                      QStringLiteral("月神传说"));
}

TEST(Program, DamagedConfigurationShowsTheMessageOnly) {
    struct Case {
        const char* what;
        QByteArray bytes;  // empty: no file at all
    };
    // A missing file, a file that is not well-formed XML, and one that is well-formed but whose
    // root has nine children. All three must be refused in the same way.
    const Case cases[] = {
        {"missing", {}},
        {"not well-formed", "<?xml version=\"1.0\"?><c><a/><a/>"},
        {"nine children", "<?xml version=\"1.0\"?><c><a/><a/><a/><a/><a/><a/><a/><a/><a/></c>"},
    };
    for (const auto& c : cases) {
        // A fresh program per case, so prompts->shown starts empty and the count of 1 below
        // belongs to this case alone.
        TestProgram run;
        // Removed first, so the missing case has no file and the other cases fully replace the
        // shipped one.
        QFile::remove(run.dir.file("Config.xml"));
        if (!c.bytes.isEmpty()) {
            QFile f(run.dir.file("Config.xml"));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.bytes);
        }
        // create fails and the program has ended. The one box shown is the only sign of the fault
        // to the user.
        EXPECT_FALSE(run.create()) << c.what;
        EXPECT_TRUE(run.program->ended()) << c.what;
        const auto& shown = run.prompts->shown;
        ASSERT_EQ(shown.size(), 1u) << c.what;
        EXPECT_EQ(shown[0].text, kConfigError);
        EXPECT_EQ(shown[0].caption, QStringLiteral("系统配置初始化"));
        EXPECT_EQ(shown[0].icon, ports::Prompts::Icon::Warning);
        EXPECT_EQ(shown[0].buttons, ports::Prompts::Buttons::Ok);
        EXPECT_EQ(run.program->mainWindow(), nullptr) << "no window at all";
    }
}

TEST(Program, CreationSetsTheStartState) {
    TestProgram run;
    ASSERT_TRUE(run.create());
    Program& program = *run.program;
    MainWindow& window = run.window();
    EXPECT_TRUE(run.prompts->shown.empty());
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Lyrafon"));
    EXPECT_EQ(window.minimumSize(), QSize(796, 595));
    // The stacked pages start on the widget named "mts9".
    EXPECT_EQ(window.ui().pages->currentWidget(), tb::test::named<QWidget>(&window, "mts9"));
    const auto& s = program.hosts();
    // The service base is the site base with a fixed folder appended.
    EXPECT_EQ(s.serviceBase, s.siteBase + "tonebrook3.0/");
    EXPECT_TRUE(s.fileBase.endsWith('/'));
    EXPECT_EQ(program.favourites().currentList(), QStringLiteral("默认收藏夹"));
    const auto timeline = program.lyrics().timeline().snapshot();
    ASSERT_TRUE(timeline);
    // The time field is right-aligned in ten characters, so time 0 reads as nine spaces and then
    // 0, before the comma and the text.
    EXPECT_EQ(lyrics::entryStrings(*timeline).value(0), QStringLiteral("         0,Lyrafon欢迎您"));
    EXPECT_EQ(lyrics::entryStrings(*timeline).value(1), QStringLiteral("         0,") + s.siteAddress);
    // `LyricStyleNames` reached the mini lyrics window as its scheme items.
    const auto* schemes = program.miniLyrics()->contextMenu()->findChild<QMenu*>(QStringLiteral("peise"));
    ASSERT_TRUE(schemes);
    EXPECT_FALSE(schemes->actions().isEmpty());
    EXPECT_EQ(program.skinName(), QStringLiteral("月神传说"));
    // The skins menu lists the shipped skins and checks the one in force.
    int checked = 0;
    for (QAction* a : window.ui().skinMenu->actions())
        checked += a->isChecked() && a->text() == program.skinName();
    EXPECT_EQ(checked, 1);
    EXPECT_GE(window.ui().skinMenu->actions().size(), 3);
    EXPECT_TRUE(window.ui().tray->isVisible());
}

TEST(MainWindow, CloseHidesUntilTheSessionEnds) {
    AppDir dir;
    MainWindow window = bareWindow(dir);
    QSignalSpy ending(&window, &MainWindow::endProgramRequested);
    window.showAtStart();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    // close returns false because the close is refused. endProgramRequested stays at 0 below.
    EXPECT_FALSE(window.close());
    // No tray on this platform: the window is minimised, never lost.
    if (QSystemTrayIcon::isSystemTrayAvailable())
        EXPECT_FALSE(window.isVisible());
    else
        EXPECT_TRUE(window.isMinimized());
    EXPECT_EQ(ending.count(), 0);

    window.showFromTray();
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(window.isMinimized());

    // The session's end reaches the application as a quit request: the window closes
    // for real and the program ends.
    QEvent quit(QEvent::Quit);
    // Sent synchronously, so the window is already hidden and the end request already counted when
    // the next lines run.
    QCoreApplication::sendEvent(qApp, &quit);
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(ending.count(), 1);
}

TEST(MainWindow, ExitItemsEndTheProgram) {
    AppDir dir;
    MainWindow window = bareWindow(dir);
    QSignalSpy ending(&window, &MainWindow::endProgramRequested);
    // Each item emits endProgramRequested once, so the two triggers give a count of 2.
    tb::test::named<QAction>(&window, "N27")->trigger();
    tb::test::named<QAction>(&window, "exittonebrook")->trigger();
    EXPECT_EQ(ending.count(), 2);
}

TEST(MainWindow, TrayDoubleClickTogglesUnlessTheLoginIsOpen) {
    AppDir dir;
    MainWindow window = bareWindow(dir);
    QWidget login;
    window.setLoginDialog(&login);
    window.showAtStart();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    // While the login dialog is visible, a double-click leaves the window as it is.
    login.show();
    emit window.ui().tray->activated(QSystemTrayIcon::DoubleClick);
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(window.isMinimized());

    login.hide();
    emit window.ui().tray->activated(QSystemTrayIcon::DoubleClick);
    // Hidden or minimised, depending on whether the platform has a tray.
    EXPECT_TRUE(!window.isVisible() || window.isMinimized());
    emit window.ui().tray->activated(QSystemTrayIcon::DoubleClick);
    EXPECT_TRUE(window.isVisible() && !window.isMinimized());
}

TEST(Program, ActivationShowsTheWindowAndBringsTheSoundBack) {
    TestProgram run;
    ASSERT_TRUE(run.create());
    MainWindow& window = run.window();
    window.showAtStart();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    run.program->transport().toggleMute();
    ASSERT_TRUE(run.player->mute());
    window.hideToTray();

    // activate both brings the hidden window back and clears the mute set above.
    run.program->activate();
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(window.isMinimized());
    EXPECT_FALSE(run.player->mute());
    run.program->activate();  // already sounding: stays so
    EXPECT_FALSE(run.player->mute());
}

// What a tooltip shows: markup when its text looks like markup, else the text itself.
QString shownToolTip(const QString& toolTip) {
    QTextDocument shown;
    // Applies Qt's rich-text guess the way a tooltip would. For "林<b>晓</b>月" that would yield
    // "林晓月", so getting the raw string back means the tooltip escaped the markup.
    if (Qt::mightBeRichText(toolTip))
        shown.setHtml(toolTip);
    else
        shown.setPlainText(toolTip);
    return shown.toPlainText();
}

// Singer and title come from the service: whatever they hold shows as those letters in the
// now-playing label, its tooltip and the tray's tooltip, never as markup (an image read
// from /dev/zero froze the client).
TEST(MainWindow, ServiceTextShowsAsTextInLabelsAndTooltips) {
    TestProgram run;
    ASSERT_TRUE(run.create());
    run.window().show();
    const QString singer = QStringLiteral("林<b>晓</b>月");
    const QString title = QStringLiteral("<img src=/dev/zero>&amp;");
    const QString nowPlaying = singer + u'-' + title;
    // The row's singer and title are the markup-laden strings above.
    run.program->playback().playRequest(
        catalogue::NewSongs, playback::PlayRow{QStringLiteral("0000101|music/none.wav"), title, singer});

    auto* label = tb::test::named<QLabel>(&run.window(), "qumuxinxi");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), nowPlaying);
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
    EXPECT_EQ(shownToolTip(label->toolTip()), nowPlaying);
    auto* tray = tb::test::named<QSystemTrayIcon>(&run.window(), "tray");
    // The tray tooltip changes only after the play request is handled, so this waits for it to
    // leave the welcome text.
    ASSERT_TRUE(QTest::qWaitFor([&] { return tray->toolTip() != QStringLiteral("欢迎使用Lyrafon!"); }, 5000));
    EXPECT_EQ(shownToolTip(tray->toolTip()), nowPlaying);

    // Plain names keep their plain tooltip.
    run.program->playback().playRequest(
        catalogue::NewSongs, playback::PlayRow{QStringLiteral("0000101|music/none.wav"), "茉莉花", "林晓月"});
    // With plain names, the tooltip is exactly singer, "-", title.
    ASSERT_TRUE(QTest::qWaitFor([&] { return tray->toolTip() == QStringLiteral("林晓月-茉莉花"); }, 5000));
    EXPECT_EQ(label->toolTip(), QStringLiteral("林晓月-茉莉花"));

    // The login dialog's note may carry the service's words.
    EXPECT_EQ(tb::test::named<QLabel>(run.program->loginDialog(), "note")->textFormat(), Qt::PlainText);
}

}  // namespace
}  // namespace tb::gui
