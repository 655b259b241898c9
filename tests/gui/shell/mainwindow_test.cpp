#include "app/shell/mainwindow.h"
#include "appdir.h"
#include "core/lyrics/lyrics.h"
#include "core/lyrics/timeline.h"
#include "core/shell/workers.h"
#include "platform/curlhttpclient.h"
#include "platform/mpvplayer.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QSystemTrayIcon>
#include <QTest>
#include <QToolButton>

namespace tb::gui {
namespace {

using test::AppDir;
using test::RecordingPrompts;

const QString kConfigError = QStringLiteral("读取系统配置文件出错，请重新安装！");

// Real clients and workers; these tests never reach the network.
struct Ports {
    explicit Ports(ports::Prompts& prompts, ports::MediaPlayer* player = nullptr) {
        value.player = player;
        value.prompts = &prompts;
        value.http.catalogue = &catalogueHttp;
        value.http.reports = &reportHttp;
        value.http.lyrics = &lyricHttp;
        value.workers = &workers;
    }
    platform::CurlHttpClient catalogueHttp;
    platform::CurlHttpClient reportHttp;
    platform::CurlHttpClient lyricHttp;
    shell::Workers workers;
    MainWindowPorts value;
};

TEST(MainWindow, DamagedConfigurationShowsTheMessageOnly) {
    struct Case {
        const char* what;
        QByteArray bytes;  // empty: no file at all
    };
    const Case cases[] = {
        {"missing", {}},
        {"not well-formed", "<?xml version=\"1.0\"?><c><a/><a/>"},
        {"nine children", "<?xml version=\"1.0\"?><c><a/><a/><a/><a/><a/><a/><a/><a/><a/></c>"},
    };
    for (const auto& c : cases) {
        AppDir dir;
        QFile::remove(dir.file("Config.xml"));
        if (!c.bytes.isEmpty()) {
            QFile f(dir.file("Config.xml"));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.bytes);
        }
        RecordingPrompts prompts;
        Ports ports(prompts);
        MainWindow window(dir.path(), ports.value);
        EXPECT_FALSE(window.created()) << c.what;
        ASSERT_EQ(prompts.shown.size(), 1u) << c.what;
        EXPECT_EQ(prompts.shown[0].text, kConfigError);
        EXPECT_EQ(prompts.shown[0].caption, QStringLiteral("系统配置初始化"));
        EXPECT_EQ(prompts.shown[0].icon, ports::Prompts::Icon::Warning);
        EXPECT_EQ(prompts.shown[0].buttons, ports::Prompts::Buttons::Ok);
        EXPECT_FALSE(window.isVisible());
    }
}

TEST(MainWindow, CreationSetsTheStartState) {
    AppDir dir;
    RecordingPrompts prompts;
    Ports ports(prompts);
    MainWindow window(dir.path(), ports.value);
    ASSERT_TRUE(window.created());
    EXPECT_TRUE(prompts.shown.empty());
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Lyrafon"));
    EXPECT_EQ(window.minimumSize(), QSize(796, 595));
    EXPECT_EQ(window.ui().list_page->currentWidget(), window.ui().mts9);
    const auto& s = window.state();
    EXPECT_EQ(s.serviceBase, s.siteBase + "tonebrook3.0/");
    EXPECT_TRUE(s.fileBase.endsWith('/'));
    EXPECT_EQ(s.currentList, QStringLiteral("默认收藏夹"));
    const auto timeline = window.lyrics().timeline().snapshot();
    ASSERT_TRUE(timeline);
    EXPECT_EQ(lyrics::entryStrings(*timeline).value(0), QStringLiteral("         0,Lyrafon欢迎您"));
    EXPECT_EQ(lyrics::entryStrings(*timeline).value(1), QStringLiteral("         0,") + s.siteAddress);
    EXPECT_FALSE(s.lyricStyleNames.isEmpty());
    EXPECT_EQ(window.skinName(), QStringLiteral("月神传说"));
    // The skins menu lists the shipped skins and checks the one in force.
    int checked = 0;
    for (QAction* a : window.ui().skin_menu->actions())
        checked += a->isChecked() && a->text() == window.skinName();
    EXPECT_EQ(checked, 1);
    EXPECT_GE(window.ui().skin_menu->actions().size(), 3);
    EXPECT_TRUE(window.ui().tray->isVisible());
}

TEST(MainWindow, CloseHidesUntilTheSessionEnds) {
    AppDir dir;
    RecordingPrompts prompts;
    Ports ports(prompts);
    MainWindow window(dir.path(), ports.value);
    QSignalSpy ending(&window, &MainWindow::endProgramRequested);
    window.showAtStart();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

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

    window.state().sessionEnding = true;
    EXPECT_TRUE(window.close());
}

TEST(MainWindow, ExitItemsEndTheProgram) {
    AppDir dir;
    RecordingPrompts prompts;
    Ports ports(prompts);
    MainWindow window(dir.path(), ports.value);
    QSignalSpy ending(&window, &MainWindow::endProgramRequested);
    window.ui().N27->trigger();
    window.ui().exittonebrook->trigger();
    EXPECT_EQ(ending.count(), 2);
}

TEST(MainWindow, TrayDoubleClickTogglesUnlessTheLoginIsOpen) {
    AppDir dir;
    RecordingPrompts prompts;
    Ports ports(prompts);
    MainWindow window(dir.path(), ports.value);
    QWidget login;
    window.setLoginDialog(&login);
    window.showAtStart();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    login.show();
    emit window.ui().tray->activated(QSystemTrayIcon::DoubleClick);
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(window.isMinimized());

    login.hide();
    emit window.ui().tray->activated(QSystemTrayIcon::DoubleClick);
    EXPECT_TRUE(!window.isVisible() || window.isMinimized());
    emit window.ui().tray->activated(QSystemTrayIcon::DoubleClick);
    EXPECT_TRUE(window.isVisible() && !window.isMinimized());
}

TEST(MainWindow, ActivationShowsTheWindowAndBringsTheSoundBack) {
    AppDir dir;
    RecordingPrompts prompts;
    platform::MpvPlayer player(nullptr, "null");
    Ports ports(prompts, &player);
    MainWindow window(dir.path(), ports.value);
    window.showAtStart();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.toggleMute();
    ASSERT_TRUE(player.mute());
    window.hideToTray();

    window.activate();
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(window.isMinimized());
    EXPECT_FALSE(player.mute());
    window.activate();  // already sounding: stays so
    EXPECT_FALSE(player.mute());
}

}  // namespace
}  // namespace tb::gui
