// The login dialog: what creation reads, the fields' rules, collapse and expand, the
// login command with its directory, proxy and player checks, the close rule, the links
// and the boss key action.

#include "rig.h"
#include "support/findwidget.h"
#include "support/recordinghotkey.h"

#include "app/a11y/linklabel.h"

#include "core/config/configkeys.h"
#include "core/config/login.h"
#include "platform/x11hotkey.h"
#include "support/trywait.h"

#include <gtest/gtest.h>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeySequenceEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

namespace tb::gui {
namespace {

using test::Setting;
using Icon = ports::Prompts::Icon;
using Buttons = ports::Prompts::Buttons;

using RecordingHotKey = tb::test::RecordingHotKey;

class LoginDialogTest : public ::testing::Test {
protected:
    // Writes the settings before building because creation reads them from Config.xml; a failed
    // step ends the test. A player older than lowestPlayerMajor makes the login ask about
    // upgrading, and the default of 2 lets the test player pass.
    void make(const std::vector<Setting>& settings, int lowestPlayerMajor = 2) {
        ASSERT_TRUE(rig.configure(settings));
        ASSERT_TRUE(rig.build(&hotKey, lowestPlayerMajor));
    }
    // The focus checks in the tests only hold once the dialog is the active window, so this waits
    // for that.
    void showDialog() {
        dialog().show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog()));
    }
    // Waits until every worker has ended and what they handed over has arrived.
    void settle() {
        // Polls for up to 15000 ms; the event pass afterwards delivers results that are still
        // queued before the test ends and the rig is torn down.
        TB_TRY_VERIFY(rig.workers->running() == 0, 15000);
        QCoreApplication::processEvents();
    }
    LoginDialog& dialog() { return *rig.dialog; }
    const QObject* root() { return rig.window; }
    // temp is declared before rig, so its directory is removed only after the rig and its workers
    // are gone.
    QString tempPath(const QString& name) { return temp.filePath(name); }

    RecordingHotKey hotKey;  // outlives the dialog that holds it
    QTemporaryDir temp;
    test::Rig rig;
};

TEST_F(LoginDialogTest, CreationLoadsTheSettings) {
    // Protected with the rig's own secrets, so the dialog can read it back as "pass12".
    const std::string pwd = rig.secrets->protect("pass12");
    make({{config::Key::ProxyMode, "2"},
          {config::Key::ProxyAddress, "10.1.2.3"},
          {config::Key::ProxyPort, "8080"},
          {config::Key::Remember, "1"},
          {config::Key::UserName, "abc"},
          {config::Key::Password, pwd},
          {config::Key::DownloadFolder, tempPath("songs").toStdString()},
          {config::Key::SongsPerPage, "75"},
          {config::Key::NormalColour, "$00112233"},
          {config::Key::CurrentColour, "nonsense"},
          {config::Key::Loop, "abc"},
          {config::Key::Version, "3.0.1"},
          {config::Key::BossKey, "Ctrl+Alt+B"}});
    LoginDialog& d = dialog();

    EXPECT_EQ(d.windowTitle(), QStringLiteral(" Lyrafon用户登陆"));
    // The dialog starts collapsed at 348 by 252.
    EXPECT_EQ(d.size(), QSize(348, 252));
    // Mode 2 is the mode that enables the three proxy controls.
    EXPECT_EQ(d.proxyModeBox->currentIndex(), 2);
    EXPECT_EQ(d.proxyAddressEdit->text(), QStringLiteral("10.1.2.3"));
    EXPECT_EQ(d.proxyPortEdit->text(), QStringLiteral("8080"));
    EXPECT_TRUE(d.proxyAddressEdit->isEnabled() && d.proxyPortEdit->isEnabled() &&
                d.proxyTestButton->isEnabled());
    EXPECT_EQ(d.nameEdit->text(), QStringLiteral("abc"));
    EXPECT_TRUE(d.rememberBox->isChecked());
    EXPECT_EQ(d.passwordEdit->text(), QStringLiteral("pass12"));
    EXPECT_EQ(d.downloadDir(), tempPath("songs"));
    // 75 is not one of the offered page sizes, so the box shows 30; CreationDefaults shows that an
    // offered size such as 150 is kept.
    EXPECT_EQ(d.pageSizeBox->currentText(), QStringLiteral("30"));
    // "$00112233" is read from its last byte pair backwards, giving the components 0x33, 0x22,
    // 0x11 in that order.
    EXPECT_EQ(rig.look->normal, config::Colour(0x33, 0x22, 0x11));
    EXPECT_EQ(rig.look->current, config::LyricLook().current) << "an unreadable colour keeps the one before";
    EXPECT_EQ(d.advancedButton->text(), QStringLiteral("高　级↓"));
    EXPECT_EQ(d.advancedButton->property("tag").toInt(), 0);
    EXPECT_EQ(d.bossKeyText(), QStringLiteral("Ctrl+Alt+B"));
    // Creation releases any earlier key before registering the stored one, so the recorder sees
    // exactly these two calls.
    EXPECT_EQ(hotKey.calls, (QStringList{QStringLiteral("release"), QStringLiteral("register Ctrl+Alt+B")}));
    EXPECT_TRUE(d.bossKeyRegistered());

    // Every component answers to its form name, with the texts of the form.
    const std::pair<const char*, QString> named[] = {{"login_name", {}},
                                                     {"login_password", {}},
                                                     {"cb", QStringLiteral("记住密码")},
                                                     {"SpeedButton1", QStringLiteral("免费申请")},
                                                     {"SpeedButton2", QStringLiteral("忘记密码")},
                                                     {"Label3", QStringLiteral("疑难帮助")},
                                                     {"note", QString()},
                                                     {"gaojishezhi", QStringLiteral("高　级↓")},
                                                     {"login_submit", QStringLiteral("登　陆")},
                                                     {"login_close", QStringLiteral("退　出")},
                                                     {"nc", {}},
                                                     {"my_download", {}},
                                                     {"SpeedButton3", QStringLiteral("浏览")},
                                                     {"daili_list", {}},
                                                     {"daili_ip", {}},
                                                     {"daili_port", {}},
                                                     {"daili_test", QStringLiteral("测试")},
                                                     {"boss_HotKey", {}}};
    // A null expected text only requires that the widget exists; the others must also show that
    // text through their "text" property.
    for (const auto& [name, text] : named) {
        QWidget* w = d.findChild<QWidget*>(QString::fromLatin1(name));
        ASSERT_NE(w, nullptr) << name;
        if (text.isNull())
            continue;
        const QVariant shown = w->property("text");
        EXPECT_EQ(shown.toString(), text) << name;
    }
    EXPECT_EQ(d.generalGroup->title(), QStringLiteral(" 常规配置"));
    EXPECT_EQ(d.networkGroup->title(), QStringLiteral(" 网络设置 "));
    EXPECT_EQ(d.hotKeyGroup->title(), QStringLiteral("热键隐藏"));
    EXPECT_EQ(d.pageSizeBox->toolTip(),
              QStringLiteral("显示的条数越多,显示速度越慢,请根据您网络速度选择最优条数!"));
    EXPECT_EQ(d.proxyModeBox->itemText(1), QStringLiteral("使用浏览器的代理设置"));
}

TEST_F(LoginDialogTest, CreationDefaults) {
    // Out-of-range and empty values fall back: mode 7 becomes 0, an empty port becomes 80 and an
    // empty folder becomes "My Download" in the home directory. With remembering off, the stored
    // password is not put into the field.
    make({{config::Key::ProxyMode, "7"},
          {config::Key::ProxyPort, ""},
          {config::Key::Remember, "0"},
          {config::Key::Password, rig.secrets->protect("pass12")},
          {config::Key::DownloadFolder, ""},
          {config::Key::SongsPerPage, "150"},
          {config::Key::BossKey, ""}});
    LoginDialog& d = dialog();
    EXPECT_EQ(d.proxyModeBox->currentIndex(), 0);
    EXPECT_EQ(d.proxyPortEdit->text(), QStringLiteral("80"));
    EXPECT_FALSE(d.proxyAddressEdit->isEnabled() || d.proxyPortEdit->isEnabled() ||
                 d.proxyTestButton->isEnabled());
    EXPECT_FALSE(d.rememberBox->isChecked());
    EXPECT_TRUE(d.passwordEdit->text().isEmpty());
    EXPECT_EQ(d.downloadDir(), QDir::homePath() + QStringLiteral("/My Download"));
    EXPECT_EQ(d.pageSizeBox->currentText(), QStringLiteral("150"));
    EXPECT_TRUE(d.bossKeyEdit->keySequence().isEmpty());
    // With no stored key there is only the release call and nothing is registered.
    EXPECT_EQ(hotKey.calls, QStringList{QStringLiteral("release")});

    // The mode list enables the proxy fields for mode 2 and puts the focus on the address.
    showDialog();
    d.proxyModeBox->setCurrentIndex(2);
    EXPECT_TRUE(d.proxyAddressEdit->isEnabled() && d.proxyPortEdit->isEnabled() &&
                d.proxyTestButton->isEnabled());
    EXPECT_TRUE(d.proxyAddressEdit->hasFocus());
    // Mode 1 disables them again, so of these three modes only mode 2 enables the fields.
    d.proxyModeBox->setCurrentIndex(1);
    EXPECT_FALSE(d.proxyAddressEdit->isEnabled() || d.proxyPortEdit->isEnabled() ||
                 d.proxyTestButton->isEnabled());
}

TEST_F(LoginDialogTest, FieldLimitsAndKeyRules) {
    make({});
    showDialog();
    LoginDialog& d = dialog();
    // An existing directory makes the final Enter go straight to the login command, since only a
    // missing directory takes a click of its own.
    d.downloadDirEdit->setText(temp.path());

    d.nameEdit->clear();
    // Fourteen letters are typed and twelve are kept: the name is capped at 12 characters.
    QTest::keyClicks(d.nameEdit, QStringLiteral("abcdefghijklmn"));
    EXPECT_EQ(d.nameEdit->text(), QStringLiteral("abcdefghijkl"));

    // Enter in the name moves on and is not typed.
    d.nameEdit->setFocus();
    QTest::keyClick(d.nameEdit, Qt::Key_Return);
    EXPECT_TRUE(d.passwordEdit->hasFocus());
    EXPECT_EQ(d.nameEdit->text(), QStringLiteral("abcdefghijkl"));

    // Above 0xB0 nothing is typed into the password; 0xB0 itself is.
    d.passwordEdit->clear();
    // QTest types ASCII only; these characters come as the keyboard sends them.
    for (const QChar c : QStringLiteral("ab\u00e9\u00b1中\u00b0")) {
        // Key_unknown carrying a text makes the edit judge the character alone; from "abé±中°" only
        // "ab°" survives, because é (0xE9), ± (0xB1) and 中 are above 0xB0.
        QKeyEvent key(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(d.passwordEdit, &key);
    }
    EXPECT_EQ(d.passwordEdit->text(), QStringLiteral("ab\u00b0"));
    // Twelve more letters after three characters: the field stops at 12.
    QTest::keyClicks(d.passwordEdit, QStringLiteral("cdefghijklmn"));
    EXPECT_EQ(d.passwordEdit->text().size(), 12);

    d.proxyModeBox->setCurrentIndex(2);
    d.proxyPortEdit->clear();
    // Letters are refused and only five digits fit, so the digits 8, 0, 8, 0, 8, 9 give "80808".
    QTest::keyClicks(d.proxyPortEdit, QStringLiteral("8a0b8c0d8e9"));
    EXPECT_EQ(d.proxyPortEdit->text(), QStringLiteral("80808"));
    d.proxyAddressEdit->clear();
    // Sixteen characters are typed and fifteen are kept, which is as long as a dotted address with
    // three-digit parts can be.
    QTest::keyClicks(d.proxyAddressEdit, QStringLiteral("192.168.100.1001"));
    EXPECT_EQ(d.proxyAddressEdit->text(), QStringLiteral("192.168.100.100"));

    // The hot-key field: one combination; without Ctrl or Alt it gets Ctrl; each change registers.
    const std::tuple<Qt::Key, Qt::KeyboardModifiers, QString> keys[] = {
        {Qt::Key_K, Qt::NoModifier, QStringLiteral("Ctrl+K")},
        {Qt::Key_K, Qt::ShiftModifier, QStringLiteral("Shift+Ctrl+K")},
        {Qt::Key_B, Qt::AltModifier, QStringLiteral("Alt+B")},
        {Qt::Key_F5, Qt::ControlModifier | Qt::AltModifier, QStringLiteral("Ctrl+Alt+F5")},
        {Qt::Key_Control, Qt::ControlModifier, QStringLiteral("Ctrl+Alt+F5")},
    };
    // Shift+K gets Ctrl added after Shift; Alt alone counts, so Alt+B gets no Ctrl; a bare Ctrl
    // press is not a combination and leaves Ctrl+Alt+F5 in place.
    for (const auto& [key, modifiers, text] : keys) {
        QTest::keyClick(d.bossKeyEdit, key, modifiers);
        EXPECT_EQ(d.bossKeyText(), text);
    }
    // Only the last two calls are checked: the last change released the previous key and
    // registered Ctrl+Alt+F5.
    EXPECT_EQ(hotKey.calls.mid(hotKey.calls.size() - 2),
              (QStringList{QStringLiteral("release"), QStringLiteral("register Ctrl+Alt+F5")}));

    // Enter in the password runs the login command.
    QSignalSpy setup(&d, &LoginDialog::favouriteNamesRequested);
    d.passwordEdit->setFocus();
    QTest::keyClick(d.passwordEdit, Qt::Key_Return);
    // The directory already exists, so the command reaches the setup at once and emits the signal
    // once.
    EXPECT_EQ(setup.count(), 1);
    // Lets the login workers started by Enter finish before the fixture is destroyed.
    settle();
}

TEST_F(LoginDialogTest, CollapseAndExpand) {
    make({});
    showDialog();
    LoginDialog& d = dialog();
    const QPoint start = d.pos();
    // kCollapsedHeight and kExpandedHeight bound the parts: the general group starts below the
    // collapsed height, and the hot-key group ends within the expanded height.
    EXPECT_GE(d.generalGroup->y(), LoginDialog::kCollapsedHeight) << "only the first three parts show";
    EXPECT_LE(d.hotKeyGroup->geometry().bottom(), LoginDialog::kExpandedHeight);

    d.advancedButton->click();
    // Expanding adds 224 pixels of height and moves the dialog up by half of that, 112, so it
    // grows about its middle; collapsing undoes both. The tag is 1 when expanded and 0 when
    // collapsed.
    EXPECT_EQ(d.size(), QSize(348, 476));
    EXPECT_EQ(d.pos(), start - QPoint(0, 112));
    EXPECT_EQ(d.advancedButton->text(), QStringLiteral("高　级↑"));
    EXPECT_EQ(d.advancedButton->property("tag").toInt(), 1);

    d.advancedButton->click();
    EXPECT_EQ(d.size(), QSize(348, 252));
    EXPECT_EQ(d.pos(), start);
    EXPECT_EQ(d.advancedButton->text(), QStringLiteral("高　级↓"));
    EXPECT_EQ(d.advancedButton->property("tag").toInt(), 0);
}

TEST_F(LoginDialogTest, NewDirectoryFirstThenLogin) {
    make({{config::Key::UserName, "demo"}});
    showDialog();
    LoginDialog& d = dialog();
    // A nested path that does not exist yet and has a non-ASCII name, so the first click has to
    // create both the parent and the child.
    const QString dir = tempPath(QStringLiteral("a/下载"));
    d.downloadDirEdit->setText(dir);
    d.passwordEdit->setText(QStringLiteral("demo123"));
    QSignalSpy setup(&d, &LoginDialog::favouriteNamesRequested);

    d.loginButton->click();
    EXPECT_TRUE(QFileInfo(dir).isDir());
    EXPECT_EQ(setup.count(), 0) << "the first click only makes the directory";
    // Making the directory shows no prompt.
    EXPECT_TRUE(rig.prompts->shown.empty());

    // The page size chosen in the dialog counts at once, before the login saves it.
    d.pageSizeBox->setCurrentText(QStringLiteral("50"));
    d.loginButton->click();
    EXPECT_EQ(setup.count(), 1);
    // The dialog names this computer as the login sends it (`net_client`).
    EXPECT_FALSE(config::computerName().isEmpty());
    EXPECT_EQ(rig.program->user().clientName, config::computerName());
    // Waits up to 15 s for the answer; the dialog closes itself and is hidden. A 40-character
    // session key is what the close rule accepts, as CloseOnlyAfterLogin shows.
    TB_TRY_VERIFY(d.closedByLogin(), 15000);
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(rig.program->user().sessionKey.size(), 40);
    // After the login, the main window shows the user name in "sp1" and the page size in
    // "statusl".
    EXPECT_EQ(tb::test::named<QLabel>(root(), "sp1")->text(), QStringLiteral("demo"));
    TB_TRY_VERIFY(tb::test::named<QLabel>(root(), "statusl")->text().contains(QStringLiteral("每页50首")),
                  15000);
    settle();
}

TEST_F(LoginDialogTest, SettingsChangedWhileTheLoginRunsAreSaved) {
    const QString dir = tempPath(QStringLiteral("songs"));
    ASSERT_TRUE(QDir().mkpath(dir));
    make({{config::Key::UserName, "demo"}, {config::Key::DownloadFolder, dir.toStdString()}});
    showDialog();
    LoginDialog& d = dialog();
    d.passwordEdit->setText(QStringLiteral("demo123"));
    d.pageSizeBox->setCurrentText(QStringLiteral("50"));
    // Clicking starts the login; the fields below are changed before its answer arrives.
    d.loginButton->click();
    // The answer is still on its way: these changes must reach Config.xml too.
    const QString later = tempPath(QStringLiteral("later"));
    ASSERT_TRUE(QDir().mkpath(later));
    d.pageSizeBox->setCurrentText(QStringLiteral("100"));
    d.downloadDirEdit->setText(later);
    TB_TRY_VERIFY(d.closedByLogin(), 15000);
    const config::ConfigDocument& doc = rig.program->config();
    // The saved values are the ones the fields held when the answer came, not the ones they held
    // at the click.
    EXPECT_EQ(doc.read(config::Key::SongsPerPage), QStringLiteral("100"));
    EXPECT_EQ(doc.read(config::Key::DownloadFolder), later);
    EXPECT_EQ(doc.read(config::Key::UserName), QStringLiteral("demo"));
    settle();
}

TEST_F(LoginDialogTest, PasswordShowsStarsAndSaysWhenItWasNotKept) {
    // "记住密码" was on, but no password could be read back (a replaced key, say).
    make({{config::Key::UserName, "demo"}, {config::Key::Remember, "1"}, {config::Key::Password, ""}});
    LoginDialog& d = dialog();
    EXPECT_EQ(d.note->text(), QStringLiteral("上次的密码未能保存，请重新输入密码。"));
    d.passwordEdit->setText(QStringLiteral("abc"));
    // The password edit shows one star for each character.
    EXPECT_EQ(d.passwordEdit->displayText(), QStringLiteral("***"));
}

TEST_F(LoginDialogTest, UncreatableDirectoryStopsTheCommand) {
    make({{config::Key::UserName, "demo"}});
    // A plain file, so no directory can be made below it.
    QFile file(tempPath(QStringLiteral("plain")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    LoginDialog& d = dialog();
    d.passwordEdit->setText(QStringLiteral("demo123"));
    QSignalSpy setup(&d, &LoginDialog::favouriteNamesRequested);

    // Two failing cases, an empty path and a path under a plain file: both give the same error
    // prompt and stop before any setup signal.
    for (const QString& dir : {QString(), tempPath(QStringLiteral("plain/sub"))}) {
        rig.prompts->shown.clear();
        d.downloadDirEdit->setText(dir);
        d.loginButton->click();
        ASSERT_EQ(rig.prompts->shown.size(), 1u) << dir.toStdString();
        EXPECT_EQ(rig.prompts->shown[0].text, QStringLiteral("下载目录创建失败，请重新设置！"));
        EXPECT_EQ(rig.prompts->shown[0].caption, QStringLiteral("创建下载目录"));
        EXPECT_EQ(rig.prompts->shown[0].icon, Icon::Error);
        EXPECT_EQ(setup.count(), 0) << "no login and no setup";
    }
    // The proxy is applied only after the directory step, so a failed directory leaves it off.
    EXPECT_FALSE(rig.proxy->current().enabled);
}

TEST_F(LoginDialogTest, ProxyChecksRefuseTheLoginButTheSetupRuns) {
    make({{config::Key::UserName, "demo"}, {config::Key::ProxyMode, "2"}});
    showDialog();
    LoginDialog& d = dialog();
    d.downloadDirEdit->setText(temp.path());
    d.passwordEdit->setText(QStringLiteral("demo123"));
    // Counted to show that no login note ever arrives, since no login runs.
    QSignalSpy notes(rig.login, &config::Login::noteChanged);

    struct Case {
        QString ip, port, text, caption;
        QLineEdit* focus;
    };
    const Case cases[] = {
        {QStringLiteral("192.168.0.256"), QStringLiteral("80"),
         QStringLiteral("代理服务器IP地址格式错误，请重新设置！"), QStringLiteral("用户登陆"),
         d.proxyAddressEdit},
        {QStringLiteral("192.168.0.1"), QString(), QStringLiteral("代理服务器端口不能为空，请重新设置！"),
         QStringLiteral("测试连接"), d.proxyPortEdit},
    };
    for (const Case& c : cases) {
        rig.prompts->shown.clear();
        d.proxyAddressEdit->setText(c.ip);
        d.proxyPortEdit->setText(c.port);
        d.nameEdit->setFocus();
        QStringList steps;
        // context is destroyed at the end of each pass, which disconnects these lambdas so one
        // case's steps never reach the next case's list.
        QObject context;
        QObject::connect(&d, &LoginDialog::favouriteNamesRequested, &context,
                         [&] { steps << QStringLiteral("names"); });
        QObject::connect(&d, &LoginDialog::downloadListRequested, &context,
                         [&] { steps << QStringLiteral("downloads"); });
        QObject::connect(&d, &LoginDialog::currentListRequested, &context,
                         [&] { steps << QStringLiteral("list"); });
        QObject::connect(&d, &LoginDialog::bannerRequested, &context,
                         [&](const QString& url) { steps << url; });

        // The focus was put on the name first, so a focus on the faulty field afterwards can only
        // come from the check.
        d.loginButton->click();
        ASSERT_EQ(rig.prompts->shown.size(), 1u);
        EXPECT_EQ(rig.prompts->shown[0].text, c.text);
        EXPECT_EQ(rig.prompts->shown[0].caption, c.caption);
        EXPECT_EQ(rig.prompts->shown[0].icon, Icon::Warning);
        EXPECT_TRUE(c.focus->hasFocus());
        EXPECT_FALSE(rig.proxy->current().enabled) << "no proxy applied, no login started";
        // Even when the login is refused, the setup runs in this order: names, downloads, list,
        // then the banner address made from the service base and "get_need.php".
        EXPECT_EQ(steps,
                  (QStringList{QStringLiteral("names"), QStringLiteral("downloads"), QStringLiteral("list"),
                               rig.program->hosts().serviceBase + QStringLiteral("get_need.php")}));
        // The setup creates the folder as "Mls" and no lower-case "mls" appears next to it.
        EXPECT_TRUE(QFileInfo(rig.dir.file(QStringLiteral("Mls"))).isDir());
        EXPECT_FALSE(QFileInfo::exists(rig.dir.file(QStringLiteral("mls"))));
        EXPECT_EQ(tb::test::named<QStackedWidget>(root(), "list_page")->currentWidget(),
                  tb::test::named<QWidget>(root(), "mts2"))
            << "the new songs open";
    }
    // Once all workers have ended, no login note has arrived and the dialog was never closed by a
    // login.
    settle();
    EXPECT_EQ(notes.count(), 0);
    EXPECT_FALSE(d.closedByLogin());

    // "测试" checks the same way, with its own caption.
    rig.prompts->shown.clear();
    // "1.2.3" has only three parts, so it fails the address format.
    d.proxyAddressEdit->setText(QStringLiteral("1.2.3"));
    d.proxyPortEdit->setText(QStringLiteral("80"));
    d.proxyTestButton->click();
    ASSERT_EQ(rig.prompts->shown.size(), 1u);
    EXPECT_EQ(rig.prompts->shown[0].caption, QStringLiteral("测试连接"));
    EXPECT_EQ(rig.prompts->shown[0].text, QStringLiteral("代理服务器IP地址格式错误，请重新设置！"));

    // A test that passes the checks disables the dialog while it runs.
    QSignalSpy enabled(rig.test, &config::ConnectionTest::dialogEnabled);
    d.proxyAddressEdit->setText(QStringLiteral("127.0.0.1"));
    d.proxyPortEdit->setText(QStringLiteral("9"));
    d.proxyTestButton->click();
    // The test emits dialogEnabled twice, false when it starts and again when it ends; afterwards
    // the dialog is enabled and the note is empty.
    TB_TRY_COMPARE(enabled.count(), 2, 15000);
    EXPECT_FALSE(enabled.at(0).at(0).toBool());
    EXPECT_TRUE(d.isEnabled());
    EXPECT_TRUE(d.note->text().isEmpty());
    settle();
}

TEST_F(LoginDialogTest, ExistingMlsFolderIsKeptWhateverItsCase) {
    make({});
    // An upper-case "MLS" exists first; the login uses it and adds no lower-case "mls".
    ASSERT_TRUE(QDir(rig.dir.path()).mkdir(QStringLiteral("MLS")));
    dialog().downloadDirEdit->setText(temp.path());
    dialog().loginButton->click();
    EXPECT_FALSE(QFileInfo::exists(rig.dir.file(QStringLiteral("mls"))));
    settle();
}

TEST_F(LoginDialogTest, OldPlayerVersionAsks) {
    // The real player reports the libmpv API version, "2.x": as old as it gets against 9.
    for (const auto answer : {ports::Prompts::Answer::Cancel, ports::Prompts::Answer::Ok}) {
        // Each answer gets a rig of its own, built with 9 as the lowest version so that the check
        // fails; it shares the fixture's hotKey.
        test::Rig local;
        ASSERT_TRUE(local.configure({}));
        ASSERT_TRUE(local.build(&hotKey, 9));
        LoginDialog& d = *local.dialog;
        d.downloadDirEdit->setText(temp.path());
        local.prompts->answer = answer;
        QSignalSpy pages(&d, &LoginDialog::openWebPageRequested);
        QSignalSpy end(&d, &LoginDialog::endProgramRequested);

        d.loginButton->click();
        ASSERT_EQ(local.prompts->shown.size(), 1u);
        const auto& shown = local.prompts->shown[0];
        EXPECT_EQ(shown.text, QStringLiteral("检测到您电脑上的 Media Player 版本比较低，可能影响您听歌！\n\r"
                                             "点确定我们将帮你引导到最新版本 Media Player  下载页面 ：）"));
        EXPECT_EQ(shown.caption, QStringLiteral("Media Player 版本检查"));
        EXPECT_EQ(shown.icon, Icon::Question);
        EXPECT_EQ(shown.buttons, Buttons::OkCancel);
        // Ok opens page 17 and ends the program without opening the new songs; Cancel carries on
        // and opens them.
        if (answer == ports::Prompts::Answer::Ok) {
            ASSERT_EQ(pages.count(), 1);
            EXPECT_EQ(pages.at(0).at(0).toInt(), 17);
            EXPECT_EQ(end.count(), 1);
            EXPECT_NE(tb::test::named<QStackedWidget>(local.window, "list_page")->currentWidget(),
                      tb::test::named<QWidget>(local.window, "mts2"));
        } else {
            EXPECT_EQ(pages.count(), 0);
            EXPECT_EQ(end.count(), 0);
            EXPECT_EQ(tb::test::named<QStackedWidget>(local.window, "list_page")->currentWidget(),
                      tb::test::named<QWidget>(local.window, "mts2"));
        }
        // The local rig is destroyed at the end of each pass, so its workers are waited for here
        // first.
        TB_TRY_VERIFY(local.workers->running() == 0, 15000);
    }
}

TEST_F(LoginDialogTest, CloseOnlyAfterLogin) {
    make({});
    showDialog();
    LoginDialog& d = dialog();
    QSignalSpy end(&d, &LoginDialog::endProgramRequested);

    // Before any login, close() returns false and asks to end the program instead, and the dialog
    // stays open.
    EXPECT_FALSE(d.close());
    EXPECT_EQ(end.count(), 1);
    EXPECT_TRUE(d.isVisible());
    QTest::keyClick(&d, Qt::Key_Escape);
    EXPECT_TRUE(d.isVisible()) << "Escape is no way out";
    // Escape emitted nothing, so the quit button brings the count to two.
    d.quitButton->click();
    EXPECT_EQ(end.count(), 2);

    // The close rule checks the session key's length: 39 characters are refused and 40 accepted.
    // Each refused close emits endProgramRequested, so the count reaches three after the
    // 39-character try, and the accepted close adds none.
    rig.program->user().sessionKey = QString(39, u'k');
    EXPECT_FALSE(d.close());
    rig.program->user().sessionKey = QString(40, u'k');
    EXPECT_TRUE(d.close());
    EXPECT_TRUE(d.closedByLogin());
    EXPECT_EQ(end.count(), 3);
}

TEST_F(LoginDialogTest, LinksAndFolderPicker) {
    make({});
    showDialog();
    LoginDialog& d = dialog();
    QSignalSpy pages(&d, &LoginDialog::openWebPageRequested);
    d.registerButton->click();
    d.forgotButton->click();
    QTest::mouseClick(d.helpLink, Qt::LeftButton);
    // The register, forgot and help links ask for pages 3, 4 and 19, in click order.
    ASSERT_EQ(pages.count(), 3);
    EXPECT_EQ(pages.at(0).at(0).toInt(), 3);
    EXPECT_EQ(pages.at(1).at(0).toInt(), 4);
    EXPECT_EQ(pages.at(2).at(0).toInt(), 19);
    EXPECT_EQ(d.helpLink->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_TRUE(d.helpLink->font().underline());

    const QString before = d.downloadDir();
    // The picker starts at the current directory; until the recorder has a folder set, nothing is
    // picked and the field keeps its value.
    d.browseButton->click();
    EXPECT_EQ(rig.prompts->pickerPrompt, QStringLiteral("请选择歌曲和歌词下载后保存目录"));
    EXPECT_EQ(rig.prompts->pickerStart, before);
    EXPECT_EQ(d.downloadDir(), before) << "nothing chosen, nothing changes";
    rig.prompts->folder = temp.path();
    d.browseButton->click();
    EXPECT_EQ(d.downloadDir(), temp.path());
}

TEST_F(LoginDialogTest, BossKeyHidesAndBringsBack) {
    make({});
    // The main window, tray icon and lyrics window are all shown first, so the key has something
    // to hide.
    rig.window->showAtStart();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(rig.window));
    rig.lyrics->show();
    QSystemTrayIcon* tray = tb::test::named<QSystemTrayIcon>(root(), "tray");
    ASSERT_TRUE(tray->isVisible());
    ASSERT_FALSE(rig.player->mute());

    // The first press hides the window, the tray icon and the lyrics window and mutes; the second
    // brings back the window and the tray and unmutes, but leaves the lyrics hidden.
    emit hotKey.pressed();
    EXPECT_FALSE(rig.window->isVisible());
    EXPECT_FALSE(tray->isVisible());
    EXPECT_TRUE(rig.player->mute());
    EXPECT_FALSE(rig.lyrics->isVisible());

    emit hotKey.pressed();
    EXPECT_TRUE(rig.window->isVisible());
    EXPECT_TRUE(tray->isVisible());
    EXPECT_FALSE(rig.player->mute());
    EXPECT_FALSE(rig.lyrics->isVisible()) << "the lyrics window stays closed";

    // With the dialog open only the sound and the lyrics window follow the key.
    showDialog();
    rig.lyrics->show();
    // With the dialog shown, a press mutes and hides the lyrics but leaves the main window and the
    // tray icon visible.
    emit hotKey.pressed();
    EXPECT_TRUE(rig.player->mute());
    EXPECT_FALSE(rig.lyrics->isVisible());
    EXPECT_TRUE(rig.window->isVisible());
    EXPECT_TRUE(tray->isVisible());
    emit hotKey.pressed();
    EXPECT_TRUE(rig.player->mute()) << "the tray icon still shows, so the key still hides";
}

// A boss key that cannot be had is explained beside its field; the rest of the dialog works.
TEST_F(LoginDialogTest, ABossKeyThatCannotBeHadIsExplainedBesideItsField) {
    // Set before make, so the stored Ctrl+M already fails when the dialog is created.
    hotKey.unavailable = true;
    make({{config::Key::BossKey, "Ctrl+M"}});
    QLabel* note = tb::test::named<QLabel>(root(), "boss_note");
    ASSERT_NE(note, nullptr);
    EXPECT_FALSE(dialog().bossKeyRegistered());
    EXPECT_EQ(note->text(), "此桌面不支持全局热键");
    // The tooltip carries more than the short note.
    EXPECT_FALSE(note->toolTip().isEmpty());

    const struct {
        const char* what;
        bool unavailable;
        bool refuse;
        QKeySequence key;
        QString text;
    } cases[] = {
        {"taken by another program", false, true, QKeySequence("Ctrl+Alt+B"), "该热键已被占用"},
        {"free", false, false, QKeySequence("Ctrl+Alt+C"), ""},
        {"no desktop support", true, false, QKeySequence("Ctrl+Alt+D"), "此桌面不支持全局热键"},
        {"no key at all", true, false, QKeySequence(), ""},
    };
    // Each case sets the recorder before changing the field, because every change registers at
    // once. A key is registered only when the note stays empty and the key is not empty, so an
    // empty key gives no note and no registration even without desktop support.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        hotKey.unavailable = c.unavailable;
        hotKey.refuse = c.refuse;
        dialog().bossKeyEdit->setKeySequence(c.key);
        EXPECT_EQ(note->text(), c.text);
        EXPECT_EQ(dialog().bossKeyRegistered(), c.text.isEmpty() && !c.key.isEmpty());
    }
    // The note sits beside the field, inside the group.
    EXPECT_GE(note->geometry().left(), dialog().bossKeyEdit->geometry().right());
    EXPECT_LT(note->geometry().right(), dialog().hotKeyGroup->width());
}

TEST(X11HotKey, WithoutX11RegistrationFailsAndSaysWhy) {
    platform::X11HotKey key;
    // Registration returns false and leaves the key unregistered and unavailable; release must
    // still be callable after the failed registration.
    EXPECT_FALSE(key.registerKey(QKeyCombination(Qt::ControlModifier, Qt::Key_M)));
    EXPECT_FALSE(key.isRegistered());
    EXPECT_FALSE(key.available());
    key.release();
}

}  // namespace
}  // namespace tb::gui
