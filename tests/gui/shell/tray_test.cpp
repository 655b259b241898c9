// The tray icon on a real X11 tray: the test's own Xvfb display with trayer as the tray,
// and xdotool's mouse. Without any of them the test skips itself.

#include "app/config/logindialog.h"
#include "app/shell/mainwindow.h"
#include "fixtures/waitfor.h"
#include "support/testprogram.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QMenu>
#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QSystemTrayIcon>
#include <QTest>

namespace tb::gui {
namespace {

// Runs xdotool and waits for it. Returns true only on exit code 0, so a failure to start also
// gives false.
bool xdotool(const QStringList& arguments) {
    return QProcess::execute(QStringLiteral("xdotool"), arguments) == 0;
}

// Moves the pointer to a global point and clicks there. X11 numbers buttons: 1 is left and 3 is
// right.
bool clickAt(QPoint at, int button) {
    return xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                    QStringLiteral("click"), QString::number(button)});
}

TEST(Tray, TheMenuOpensAndWorksWhileTheLoginDialogShows) {
    // The test needs a real X display. Without one it is skipped.
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "no Xvfb display here";
    for (const char* tool : {"xdotool", "trayer"})
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            GTEST_SKIP() << "no " << tool << " here";

    // The tray ends with the test, however it ends.
    QProcess trayer;
    // Terminates trayer, kills it if it has not ended within 5 s, then waits again, on every way
    // out of the test.
    const auto stop = qScopeGuard([&] {
        trayer.terminate();
        if (!trayer.waitForFinished(5000))
            trayer.kill();
        trayer.waitForFinished(5000);
    });
    // Runs trayer as a tray 120 by 24 pixels at the top right of the screen.
    trayer.start(
        QStringLiteral("trayer"),
        {QStringLiteral("--edge"), QStringLiteral("top"), QStringLiteral("--align"), QStringLiteral("right"),
         QStringLiteral("--widthtype"), QStringLiteral("pixel"), QStringLiteral("--width"),
         QStringLiteral("120"), QStringLiteral("--height"), QStringLiteral("24")});
    ASSERT_TRUE(trayer.waitForStarted());
    // Waits until Qt sees a system tray on the display.
    ASSERT_TRUE(fixtures::waitFor([] { return QSystemTrayIcon::isSystemTrayAvailable(); }));

    {
        test::TestProgram run;
        ASSERT_TRUE(run.create());
        // Opens the login dialog modally, as at the first start.
        ASSERT_TRUE(run.program->showFirstWindow());
        LoginDialog& login = *run.program->loginDialog();
        ASSERT_TRUE(fixtures::waitFor([&] { return login.isVisible(); }));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&login));
        ASSERT_EQ(QApplication::activeModalWidget(), &login);

        QSystemTrayIcon* tray = run.window().ui().tray;
        // A non-zero width means the icon has been placed in the tray.
        ASSERT_TRUE(fixtures::waitFor([&] { return tray->geometry().width() > 0; }));
        QTest::qWait(200);  // the icon settles in the tray
        QMenu* menu = tray->contextMenu();
        ASSERT_NE(menu, nullptr);

        // A right click on the icon must open its menu even while the login dialog is modal.
        ASSERT_TRUE(clickAt(tray->geometry().center(), 3));
        ASSERT_TRUE(fixtures::waitFor([&] { return menu->isVisible(); }, 10000)) << "the tray menu opens";
        EXPECT_TRUE(login.isVisible());

        // An item of the menu answers the click.
        QAction* show = run.window().ui().showAction;
        QSignalSpy picked(show, &QAction::triggered);
        QTest::qWait(200);
        // The item's centre is mapped from menu coordinates to global coordinates for xdotool.
        ASSERT_TRUE(clickAt(menu->mapToGlobal(menu->actionGeometry(show).center()), 1));
        ASSERT_TRUE(fixtures::waitFor([&] { return picked.count() == 1; }, 10000)) << "its item answers";
        EXPECT_TRUE(fixtures::waitFor([&] { return !menu->isVisible(); }, 10000));
        EXPECT_TRUE(login.isVisible()) << "the login dialog stays until a login";
        // Hidden before run is destroyed at the closing brace.
        login.hide();
    }
}

}  // namespace
}  // namespace tb::gui
