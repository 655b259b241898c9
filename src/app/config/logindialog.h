#pragma once

#include "core/ports/prompts.h"
#include "core/shell/weblinks.h"

#include <QDialog>
#include <QKeyCombination>
#include <QPointer>
#include <QString>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QKeySequenceEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace tb::config {
struct UserAccount;
class ConfigDocument;
class ConnectionTest;
struct Hosts;
class Login;
struct LoginForm;
class ProxySettings;
class SessionSettings;
class Shortcut;
}  // namespace tb::config
namespace tb::ports {
class HotKey;
class MediaPlayer;
class SecretStore;
}  // namespace tb::ports

namespace tb::a11y {
class Announcer;
class LinkLabel;
}  // namespace tb::a11y

namespace tb::gui {

// What the dialog works with. The program owns all of it; the dialog only uses it.
struct LoginDialogParts {
    config::ConfigDocument* config = nullptr;          // the settings read at creation
    config::SessionSettings* settings = nullptr;       // kept current with the page size and folder
    config::UserAccount* account = nullptr;            // the session key; the client name is set here
    const config::Hosts* hosts = nullptr;              // `ServiceBase`, for the banner
    ports::MediaPlayer* player = nullptr;              // mute state and version; may go before the dialog
    ports::Prompts* prompts = nullptr;                 // message boxes and the folder picker
    ports::SecretStore* secrets = nullptr;             // reads the remembered password
    ports::HotKey* hotKey = nullptr;                   // the boss key's registration
    config::Login* login = nullptr;                    // runs the login worker
    config::ProxySettings* proxy = nullptr;            // `ApplyProxy` over every named client and the player
    config::ConnectionTest* connectionTest = nullptr;  // the worker of "测试"
    // The player's lowest major version that needs no warning: the libmpv client API
    // major the player adapter is built for.
    int lowestPlayerMajor = 2;
};

// The login and settings dialog (`TForm2`). It closes only after a login; any other
// close ends the program. Created once at start-up, it holds `DownloadDir` (the text of
// `my_download`) and the boss key for the whole run.
class LoginDialog : public QDialog {
    Q_OBJECT
public:
    // `appDir` ends with "/". Reads the settings from Config.xml, collapses and
    // registers the boss key.
    LoginDialog(const QString& appDir, LoginDialogParts parts, QWidget* parent = nullptr);
    ~LoginDialog() override;

    // True once a login has succeeded, which is the only way the dialog may close.
    bool closedByLogin() const { return closedByLogin_; }

    // `DownloadDir`: the text of the directory field.
    QString downloadDir() const;
    // The boss key as Config.xml writes it ("Ctrl+M"); empty for none.
    QString bossKeyText() const;
    // The fields as a login reads them, at the moment of the call.
    config::LoginForm currentForm() const;
    // The combination the boss key field holds now (no key for none).
    QKeyCombination bossKey() const { return bossKey_; }
    // True when the last registration of the boss key succeeded.
    bool bossKeyRegistered() const { return bossKeyRegistered_; }

    // The login command of "登　陆".
    void submit();

    // Components; each keeps its form name as object name.
    QLabel* banner = nullptr;           // the picture across the top
    QGroupBox* accountGroup = nullptr;  // the account fields (`account_group`)
    QLineEdit* nameEdit = nullptr;      // "用户名：", at most 12 characters (`login_name`)
    QLineEdit* passwordEdit = nullptr;  // "密　码：", at most 12 characters, shown as "*" (`login_password`)
    QCheckBox* rememberBox = nullptr;       // "记住密码" (`cb`)
    QToolButton* registerButton = nullptr;  // "免费申请" (`SpeedButton1`)
    QToolButton* forgotButton = nullptr;    // "忘记密码" (`SpeedButton2`)
    a11y::LinkLabel* helpLink = nullptr;    // "疑难帮助" link (`Label3`)
    QLabel* note = nullptr;                 // status label written by the workers
    QPushButton* advancedButton =
        nullptr;  // "高　级↓" / "高　级↑", its tag in property "tag" (`gaojishezhi`)
    QPushButton* loginButton = nullptr;       // "登　陆" (`login_submit`)
    QPushButton* quitButton = nullptr;        // "退　出" (`login_close`)
    QGroupBox* generalGroup = nullptr;        // " 常规配置" (`general_group`)
    QComboBox* pageSizeBox = nullptr;         // songs per page (`nc`)
    QLineEdit* downloadDirEdit = nullptr;     // `DownloadDir` (`my_download`)
    QToolButton* browseButton = nullptr;      // "浏览" (`SpeedButton3`)
    QGroupBox* networkGroup = nullptr;        // " 网络设置 " (`network_group`)
    QComboBox* proxyModeBox = nullptr;        // `ProxyMode` (`daili_list`)
    QLineEdit* proxyAddressEdit = nullptr;    // proxy address, at most 15 characters (`daili_ip`)
    QLineEdit* proxyPortEdit = nullptr;       // proxy port, at most 5 digits (`daili_port`)
    QPushButton* proxyTestButton = nullptr;   // "测试" (`daili_test`)
    QGroupBox* hotKeyGroup = nullptr;         // "热键隐藏" (`hotkey_group`)
    QKeySequenceEdit* bossKeyEdit = nullptr;  // "老板键：" (`boss_HotKey`)
    QLabel* bossKeyNote = nullptr;            // why the boss key does not work, beside it (`boss_note`)

    static constexpr int kWidth = 348;            // inside width
    static constexpr int kCollapsedHeight = 252;  // banner, account and button row only
    static constexpr int kExpandedHeight = 476;   // everything
    static constexpr int kMoveBy = 112;           // keeps the dialog centred when its height changes

signals:
    // Fires when the user asks to leave without a login: the program must end.
    void endProgramRequested();
    // Fires when a link asks for a web page of the site by its link code (3, 4, 19, 17).
    void openWebPageRequested(tb::shell::LinkCode linkCode);
    // Fires in the login command once the Mls folder exists: collect the favourites list names.
    void favouriteNamesRequested();
    // Fires right after favouriteNamesRequested: load the download list.
    void downloadListRequested();
    // Fires right after downloadListRequested: load the current favourites list.
    void currentListRequested();
    // Fires right after currentListRequested: the banner must open `url` (get_need.php).
    void bannerRequested(const QString& url);
    // Fires at the end of each login command's set-up (`PostLoginSetup`) unless the player
    // check ended the program; the login itself may still be running: the new songs open.
    void loggedIn();
    // Fires when the boss key registered in the field is pressed anywhere on the desktop.
    void bossKeyPressed();

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Every component at its place, with its texts and limits.
    void buildUi();
    // The handlers of the controls, the login's and the test's hand-overs, the hot key.
    void connectControls();
    // Creation: the settings of Config.xml, collapse, the proxy enabling, the boss key.
    void loadSettings();
    // Collapse or expand by the tag of the advanced button.
    void toggleAdvanced();
    void setCollapsed(bool collapsed);
    // Modes 0 and 1 disable the proxy address, port and test; 2 enables them.
    void applyProxyMode(int mode, bool focusAddress);
    // "测试": the address and port checks, then the test worker.
    void testConnection();
    // "浏览": the folder picker fills the directory field.
    void browseFolder();
    // Makes the download directory; false when the login command must stop here.
    bool prepareDownloadDir();
    // The typed proxy's checks, of the login command and of "测试"; false after their
    // message, whose caption for a bad address is `caption`.
    bool proxyChecksPass(const QString& caption);
    // `PostLoginSetup`: runs after every login command that got past the directory.
    void postLoginSetup();
    // False when the player check ended the program.
    bool checkPlayerVersion();
    // Release, then register the boss key field's combination.
    void registerBossKey();
    // Says beside the field why the boss key is not held, or nothing when it is.
    void showBossKeyNote();
    // The boss key field takes `key`, Ctrl added to a key without Ctrl or Alt.
    void setBossKey(QKeyCombination key);
    // The login closes the dialog once `SessionKey` is set.
    void closeAfterLogin();
    // True when `SessionKey` has its 40 characters.
    bool closeAllowed() const;
    // A message box, when there are prompts to show it.
    ports::Prompts::Answer say(const QString& text, const QString& caption, ports::Prompts::Icon icon,
                               ports::Prompts::Buttons buttons = ports::Prompts::Buttons::Ok);

    QString appDir_;                        // `AppDir`, ending with "/"
    LoginDialogParts parts_;                // what the dialog works with
    QPointer<ports::MediaPlayer> player_;   // null once the player is gone
    QKeyCombination bossKey_;               // the combination registered last
    bool bossKeyRegistered_ = false;        // whether that registration held
    a11y::Announcer* announcer_ = nullptr;  // says what the arrows and the closed combo boxes show
    bool closedByLogin_ = false;            // a login closed the dialog
};

}  // namespace tb::gui
