// The boss key through a real X11 key grab: xdotool presses the keys on the test's own
// Xvfb display. There is no tray there (QSystemTrayIcon::isVisible still follows
// show and hide), and no window manager.

#include "../logindialog/rig.h"

#include "core/config/configkeys.h"
#include "platform/x11hotkey.h"
#include "support/trywait.h"

#include <gtest/gtest.h>
#include <QKeySequenceEdit>
#include <QLabel>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace tb::gui {
namespace {

bool press(const QString& keys) {
    return QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), keys}) == 0;
}

bool grabRefused = false;
int noteRefusal(Display*, XErrorEvent* error) {
    grabRefused = error->error_code == BadAccess;
    return 0;
}

// Another X client that tries to grab Ctrl+M for itself: it can only when our program
// holds no grab on it, and then it is the one that receives the key.
class Rival {
public:
    Rival()
        : display_(XOpenDisplay(nullptr)) {}
    ~Rival() {
        if (display_)
            XCloseDisplay(display_);
    }
    bool connected() const { return display_ != nullptr; }
    // Grabs Ctrl+M on the root window; false when someone else holds it.
    bool grabCtrlM() {
        const KeyCode code = XKeysymToKeycode(display_, XK_m);
        grabRefused = false;
        const auto previous = XSetErrorHandler(noteRefusal);
        XGrabKey(display_, code, ControlMask, DefaultRootWindow(display_), False, GrabModeAsync,
                 GrabModeAsync);
        XSync(display_, False);
        XSetErrorHandler(previous);
        if (!grabRefused)
            grabbed_ = code;
        return !grabRefused;
    }
    void release() {
        if (grabbed_)
            XUngrabKey(display_, grabbed_, ControlMask, DefaultRootWindow(display_));
        XSync(display_, False);
        grabbed_ = 0;
    }
    // True once a press of the grabbed key has arrived.
    bool received() {
        while (XPending(display_) > 0) {
            XEvent event;
            XNextEvent(display_, &event);
            if (event.type == KeyPress && event.xkey.keycode == grabbed_)
                pressed_ = true;
        }
        return pressed_;
    }

private:
    Display* display_;
    KeyCode grabbed_ = 0;
    bool pressed_ = false;
};

TEST(BossKey, GrabHidesAndBringsBackAndFollowsTheField) {
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "no Xvfb display here";
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        GTEST_SKIP() << "no xdotool here";

    platform::X11HotKey hotKey;
    test::Rig rig;
    ASSERT_TRUE(rig.configure({{config::Key::BossKey, "Ctrl+M"}}));
    ASSERT_TRUE(rig.build(&hotKey));
    LoginDialog& dialog = *rig.dialog;
    ASSERT_TRUE(dialog.bossKeyRegistered());
    ASSERT_TRUE(hotKey.isRegistered());
    MainWindow& window = *rig.window;
    QSystemTrayIcon* tray = window.ui().tray;
    window.showAtStart();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(tray->isVisible());
    QSignalSpy presses(&hotKey, &ports::HotKey::pressed);

    {
        Rival rival;
        ASSERT_TRUE(rival.connected());
        EXPECT_FALSE(rival.grabCtrlM()) << "the program holds Ctrl+M";
    }

    ASSERT_TRUE(press(QStringLiteral("ctrl+m")));
    TB_TRY_COMPARE(presses.count(), 1, 10000);
    EXPECT_FALSE(window.isVisible());
    EXPECT_FALSE(tray->isVisible());
    EXPECT_TRUE(rig.player->mute());

    ASSERT_TRUE(press(QStringLiteral("ctrl+m")));
    TB_TRY_COMPARE(presses.count(), 2, 10000);
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(tray->isVisible());
    EXPECT_FALSE(rig.player->mute());

    // With Caps Lock on the key still counts.
    ASSERT_TRUE(press(QStringLiteral("Caps_Lock")));
    ASSERT_TRUE(press(QStringLiteral("ctrl+m")));
    TB_TRY_COMPARE(presses.count(), 3, 10000);
    EXPECT_FALSE(window.isVisible());
    ASSERT_TRUE(press(QStringLiteral("Caps_Lock")));
    ASSERT_TRUE(press(QStringLiteral("ctrl+m")));
    TB_TRY_COMPARE(presses.count(), 4, 10000);
    EXPECT_TRUE(window.isVisible());

    // A new key in the field: Ctrl+M is let go at once, Ctrl+Alt+B takes over.
    QTest::keyClick(dialog.bossKeyEdit, Qt::Key_B, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(dialog.bossKeyText(), QStringLiteral("Ctrl+Alt+B"));
    EXPECT_TRUE(dialog.bossKeyRegistered());
    Rival rival;
    ASSERT_TRUE(rival.grabCtrlM()) << "nobody holds Ctrl+M any more";
    ASSERT_TRUE(press(QStringLiteral("ctrl+m")));
    TB_TRY_VERIFY(rival.received(), 10000);
    rival.release();

    ASSERT_TRUE(press(QStringLiteral("ctrl+alt+b")));
    TB_TRY_COMPARE(presses.count(), 5, 10000);
    EXPECT_FALSE(window.isVisible());
    EXPECT_FALSE(tray->isVisible());
    EXPECT_TRUE(rig.player->mute());
    ASSERT_TRUE(press(QStringLiteral("ctrl+alt+b")));
    TB_TRY_COMPARE(presses.count(), 6, 10000);
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(tray->isVisible());
    EXPECT_FALSE(rig.player->mute());
}

// Another program holds the key before ours starts: the dialog says so beside the field, and a
// free key typed there works.
TEST(BossKey, AKeyAnotherProgramHoldsIsExplainedBesideTheField) {
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "no Xvfb display here";
    Rival rival;
    ASSERT_TRUE(rival.connected());
    ASSERT_TRUE(rival.grabCtrlM());

    platform::X11HotKey hotKey;
    test::Rig rig;
    ASSERT_TRUE(rig.configure({{config::Key::BossKey, "Ctrl+M"}}));
    ASSERT_TRUE(rig.build(&hotKey));
    LoginDialog& dialog = *rig.dialog;
    EXPECT_FALSE(dialog.bossKeyRegistered());
    EXPECT_TRUE(hotKey.available());
    QLabel* note = dialog.findChild<QLabel*>(QStringLiteral("boss_note"));
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->text(), QStringLiteral("该热键已被占用"));

    QTest::keyClick(dialog.bossKeyEdit, Qt::Key_B, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_TRUE(dialog.bossKeyRegistered());
    EXPECT_TRUE(note->text().isEmpty());
    rival.release();
}

}  // namespace
}  // namespace tb::gui
