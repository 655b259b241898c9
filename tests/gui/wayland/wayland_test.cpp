// The program in a Wayland session (a headless weston, the wayland platform): its windows
// appear, it logs in to the demo service and plays, its tray icon is a StatusNotifierItem,
// and the boss key goes through the desktop's global-shortcuts portal, or the login
// dialog says it cannot be had.

#include "fakeportal.h"
#include "session.h"

#include "../logindialog/rig.h"
#include "app/catalogue/catalogueview.h"
#include "core/catalogue/catalogue.h"
#include "core/catalogue/cataloguelistmodel.h"
#include "core/catalogue/section.h"
#include "core/config/configkeys.h"
#include "core/playback/playback.h"
#include "fixtures/demoservice.h"
#include "platform/portalhotkey.h"
#include "support/appdir.h"
#include "support/findwidget.h"
#include "support/trywait.h"

#include <gtest/gtest.h>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QFile>
#include <QGuiApplication>
#include <QKeySequenceEdit>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>
#include <tuple>

namespace tb::gui {
namespace {

using playback::PlayState;
using test::Setting;

class WaylandTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!tb::test::waylandSession().compositor)
            GTEST_SKIP() << "no weston here";
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("wayland"));
    }
    void TearDown() override { hotKey.reset(); }
    // Builds the program with the portal's hot key on the session bus.
    void make(const std::vector<Setting>& settings) {
        hotKey = std::make_unique<platform::PortalHotKey>(QDBusConnection::sessionBus());
        ASSERT_TRUE(rig.configure(settings));
        ASSERT_TRUE(rig.build(hotKey.get()));
    }
    QLabel* bossNote() { return tb::test::named<QLabel>(rig.window, "boss_note"); }
    // The items the desktop's tray lists.
    QStringList trayItems() {
        QDBusInterface watcher(
            QStringLiteral("org.kde.StatusNotifierWatcher"), QStringLiteral("/StatusNotifierWatcher"),
            QStringLiteral("org.kde.StatusNotifierWatcher"), QDBusConnection::sessionBus());
        return watcher.property("RegisteredStatusNotifierItems").toStringList();
    }

    // A property of the tray item `name`; asked without blocking, since this process answers.
    QVariant itemProperty(const QString& name, const char* property) {
        QDBusMessage get = QDBusMessage::createMethodCall(name, QStringLiteral("/StatusNotifierItem"),
                                                          QStringLiteral("org.freedesktop.DBus.Properties"),
                                                          QStringLiteral("Get"));
        get.setArguments({QStringLiteral("org.kde.StatusNotifierItem"), QString::fromLatin1(property)});
        QDBusPendingReply<QDBusVariant> reply = QDBusConnection::sessionBus().asyncCall(get);
        std::ignore =
            QTest::qWaitFor([&] { return reply.isFinished(); }, 10000);  // an unfinished reply is invalid
        return reply.isValid() ? reply.value().variant() : QVariant();
    }

    std::unique_ptr<platform::PortalHotKey> hotKey;  // outlives the rig's program
    QTemporaryDir downloads;
    test::Rig rig;
};

TEST_F(WaylandTest, TheWindowsAppearItLogsInAndPlays) {
    make({{config::Key::UserName, "demo"}});
    LoginDialog& dialog = *rig.dialog;
    rig.window->showAtStart();
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog)) << "the login dialog appears";
    dialog.downloadDirEdit->setText(downloads.path());
    dialog.passwordEdit->setText(QStringLiteral("demo123"));
    dialog.loginButton->click();
    TB_TRY_VERIFY(dialog.closedByLogin(), 15000);
    EXPECT_EQ(rig.program->user().sessionKey.size(), 40);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(rig.window)) << "the main window appears";

    rig.program->catalogueView().openSection(catalogue::NewSongs);
    const catalogue::CatalogueListModel& songs = *rig.program->catalogue().list(catalogue::NewSongs);
    TB_TRY_VERIFY(songs.rowCount() > 0, 15000);
    rig.program->playback().playRequest(
        catalogue::NewSongs,
        playback::PlayRow{songs.row(0).entry, songs.cell(0, 1), songs.cell(0, 2), songs.cell(0, 3)});
    TB_TRY_VERIFY(rig.player->playState() == PlayState::Playing, 15000);

    // The mini lyrics window shows, and comes back as large as it was.
    rig.lyrics->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(rig.lyrics)) << "the mini lyrics window appears";
    const QSize size = rig.lyrics->size();
    rig.lyrics->close();
    rig.lyrics->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(rig.lyrics));
    EXPECT_EQ(rig.lyrics->size(), size);
    TB_TRY_VERIFY(rig.workers->running() == 0, 15000);
}

// The shipped program, started as a user would in a Wayland session: the protocol log shows
// it making the login dialog a window of its own, under its own title and app id.
TEST_F(WaylandTest, TheShippedClientOpensItsLoginWindowOnWayland) {
    tb::test::AppDir dir;
    ASSERT_TRUE(fixtures::pointConfigAt(dir.path(), rig.service));
    const QString program = dir.file(QStringLiteral("Tonebrook"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(TONEBROOK_APPDIR "/Tonebrook"), program));
    QFile::setPermissions(program, QFile::permissions(program) | QFile::ExeOwner);
    QTemporaryDir home;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home.path());
    for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"})
        environment.insert(QString::fromLatin1(name), home.filePath(QString::fromLatin1(name)));
    environment.insert(QStringLiteral("WAYLAND_DEBUG"), QStringLiteral("client"));
    environment.remove(QStringLiteral("DISPLAY"));
    QProcess client;
    client.setProcessEnvironment(environment);
    client.setProcessChannelMode(QProcess::MergedChannels);
    client.start(program, {});
    ASSERT_TRUE(client.waitForStarted());
    QByteArray log;
    const QByteArray title = QStringLiteral("set_title(\" Lyrafon用户登陆\")").toUtf8();
    const auto shown = [&] {
        log += client.readAll();
        const qsizetype at = log.indexOf(title);
        return at >= 0 && log.indexOf("set_app_id(\"tonebrook\")", at) > at &&
               log.indexOf(".ack_configure(", at) > at;
    };
    const bool appeared = QTest::qWaitFor(shown, 30000);
    EXPECT_EQ(client.state(), QProcess::Running) << "the client ended";
    client.terminate();
    if (!client.waitForFinished(10000))
        client.kill();
    client.waitForFinished(5000);
    ASSERT_TRUE(appeared) << log.right(3000).toStdString();
    EXPECT_FALSE(log.contains("Could not load the Qt platform plugin"));
}

TEST_F(WaylandTest, TheTrayIconIsAStatusNotifierItem) {
    if (!tb::test::waylandSession().watcher)
        GTEST_SKIP() << "no status-notifier-watcher here";
    make({});
    rig.window->showAtStart();
    QSystemTrayIcon* tray = tb::test::named<QSystemTrayIcon>(rig.window, "tray");
    ASSERT_NE(tray, nullptr);
    EXPECT_TRUE(QSystemTrayIcon::isSystemTrayAvailable());
    // The watcher lists an item by the bus name that registered it: one of this process.
    QString mine;
    const auto listed = [&] {
        mine.clear();
        for (const QString& item : trayItems()) {
            const QString name = item.section(u'/', 0, 0);
            if (QDBusConnection::sessionBus().interface()->servicePid(name).value() == uint(getpid()))
                mine = name;
        }
        return !mine.isEmpty();
    };
    TB_TRY_VERIFY(listed(), 10000) << trayItems().join(u' ').toStdString();
    EXPECT_EQ(itemProperty(mine, "Status").toString(), QStringLiteral("Active"));
    EXPECT_EQ(itemProperty(mine, "Title").toString(), QGuiApplication::applicationDisplayName());

    // Hidden by the boss key, the icon leaves the tray, and comes back with the window.
    emit rig.relay->pressed();
    TB_TRY_VERIFY(!listed(), 10000);
    emit rig.relay->pressed();
    TB_TRY_VERIFY(listed(), 10000);
}

TEST_F(WaylandTest, WithoutAShortcutPortalTheDialogSaysTheBossKeyCannotBeHad) {
    make({{config::Key::BossKey, "Ctrl+M"}});
    ASSERT_NE(bossNote(), nullptr);
    TB_TRY_COMPARE(bossNote()->text(), QStringLiteral("此桌面不支持全局热键"), 10000);
    EXPECT_FALSE(rig.dialog->bossKeyRegistered());
    EXPECT_FALSE(bossNote()->toolTip().isEmpty());
    EXPECT_FALSE(hotKey->available());
}

TEST_F(WaylandTest, ThePortalBindsTheBossKeyAndOnlyItsPressesCount) {
    tb::test::FakePortal portal;
    ASSERT_TRUE(portal.registered());
    make({{config::Key::BossKey, "Ctrl+Alt+M"}});
    TB_TRY_VERIFY(hotKey->isBound(), 10000);
    EXPECT_EQ(portal.triggers, QStringList{"boss-key=CTRL+ALT+m"});
    EXPECT_TRUE(bossNote()->text().isEmpty());
    ASSERT_EQ(portal.sessions.size(), 1);

    rig.window->showAtStart();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(rig.window));
    // A press from anyone but the portal is no press.
    QDBusConnection forger =
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("forger"));
    QDBusMessage forged = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/portal/desktop"),
                                                     QStringLiteral("org.freedesktop.portal.GlobalShortcuts"),
                                                     QStringLiteral("Activated"));
    forged.setArguments({QVariant::fromValue(QDBusObjectPath(portal.sessions.first())),
                         QStringLiteral("boss-key"), qulonglong(0), QVariantMap()});
    forger.send(forged);
    QTest::qWait(300);
    EXPECT_TRUE(rig.window->isVisible());
    QDBusConnection::disconnectFromBus(QStringLiteral("forger"));

    portal.press(portal.sessions.first());
    TB_TRY_VERIFY(!rig.window->isVisible(), 5000);
    portal.press(portal.sessions.first());
    TB_TRY_VERIFY(rig.window->isVisible(), 5000);

    // A new key replaces the session; one the user turns down is said to be taken.
    portal.refuse = true;
    rig.dialog->bossKeyEdit->setKeySequence(QKeySequence(QStringLiteral("Ctrl+Shift+F5")));
    TB_TRY_COMPARE(bossNote()->text(), QStringLiteral("该热键已被占用"), 5000);
    EXPECT_EQ(portal.triggers.last(), "boss-key=CTRL+SHIFT+F5");
    EXPECT_FALSE(rig.dialog->bossKeyRegistered());
    TB_TRY_VERIFY(portal.sessions.isEmpty(), 5000);
}

TEST(PortalTrigger, QtKeysAreNamedAsTheShortcutsFormatNamesThem) {
    const struct {
        QKeyCombination key;
        const char* trigger;
    } cases[] = {
        {Qt::CTRL | Qt::Key_M, "CTRL+m"},
        {Qt::CTRL | Qt::ALT | Qt::Key_F12, "CTRL+ALT+F12"},
        {Qt::SHIFT | Qt::META | Qt::Key_PageDown, "SHIFT+LOGO+Next"},
        {Qt::ALT | Qt::Key_5, "ALT+5"},
        {Qt::CTRL | Qt::Key_Space, "CTRL+space"},
        {Qt::CTRL | Qt::Key_VolumeUp, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::PortalHotKey::triggerOf(c.key), QString::fromLatin1(c.trigger)) << c.trigger;
}

}  // namespace
}  // namespace tb::gui
