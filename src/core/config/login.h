#pragma once
// The login: one worker per click on "登　陆" that passed the dialog's checks.
//
// The worker sends the login request with the fields as they were when it started and
// hands every change back to the UI thread in the order of its steps: the read-only
// state of the two account fields, the status note, the account fields, the greeting
// popup, the writes to Config.xml and their save, the directory field, closing the
// dialog, and the notices (9 failed, 10 wrong name or password, 11 empty fields,
// 18 logged in). A success also starts the presence exchange and its minute timer.
//
// The password lives only as long as the attempt: the worker's copies are overwritten
// once the request is sent, and `EncodedPassword` is emptied when the attempt ends.
// Nothing here is logged. A `Pwd` still in the plain form of earlier versions is put in
// the protected form when the login is made, so any later save of Config.xml writes that.

#include "core/shell/uilink.h"

#include <QDateTime>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <stop_token>
#include <string>

namespace tb::ports {
class HttpClient;
class SecretStore;
}  // namespace tb::ports
namespace tb::shell {
class Notices;
class Workers;
}  // namespace tb::shell

namespace tb::config {

struct UserAccount;
class ConfigDocument;
class Presence;

// The dialog's fields as a login reads them.
struct LoginForm {
    QString name;           // `login_name`
    QString password;       // `login_password`
    bool remember = false;  // `cb` "记住密码"
    int proxyMode = 0;      // `daili_list` index
    QString proxyIp;        // `daili_ip`
    QString proxyPort;      // `daili_port`
    QString pageSize;       // `nc`: "30", "50", "100", "150" or "200"
    QString downloadDir;    // `my_download`
    QString bossKey;        // `boss_HotKey` as shortcut text
};

// The greeting popup text for a login by `name` at `now` (holiday line, CR LF, date and
// time, greeting).
QString greeting(const QString& name, const QDateTime& now);

// `HourGreeting` of an hour 0 to 23.
QString hourGreeting(int hour);

// `HolidayText` of a day, empty on most days.
QString holidayText(int month, int day);

// The computer's network name for `ClientName` (gethostname, at most 200 bytes); empty
// when it cannot be read, and the caller then keeps the name it had.
QString computerName();

// `EncodedPassword`: Base64 of the password's GBK bytes, "=" padded, no line breaks.
std::string encodePassword(const QString& password);

// The login request. Name and client name go as GBK bytes; only the bytes that cannot
// travel in a request line are escaped (config/queryvalue.h), so a name holding a blank
// still reaches the service, as "%20".
std::string loginUrl(const QString& serviceBase, const QString& name, const std::string& encodedPassword,
                     const QString& clientName);

class Login : public QObject {
    Q_OBJECT
public:
    // `http` is `login_http`. `account` holds `UserName`, `SessionKey`, `ClientName` and
    // `EncodedPassword`. `clock` gives the local time for the greeting.
    Login(ports::HttpClient& http, shell::Workers& workers, shell::Notices& notices, ConfigDocument& config,
          ports::SecretStore& secrets, UserAccount& account, Presence& presence,
          std::function<QDateTime()> clock = &QDateTime::currentDateTime, QObject* parent = nullptr);
    ~Login() override;

    // `ServiceBase`, ending with "/".
    void setServiceBase(const QString& base) { serviceBase_ = base; }

    // Where a success reads the settings it saves (the dialog's fields at that moment);
    // without one, the form the login started with.
    void setFormSource(std::function<LoginForm()> source) { formSource_ = std::move(source); }

    // Starts one login worker with `form` as the dialog holds it now and `ClientName`
    // as the state holds it now.
    void start(const LoginForm& form);

signals:
    // Fires when the account fields become read-only (true) or writable again (false).
    void fieldsReadOnly(bool readOnly);
    // Fires when the dialog's status label `note` must show `text`.
    void noteChanged(const QString& text);
    // Fires when the login succeeded and `UserName` is set: the status bar's user pane shows it.
    void userNameChanged(const QString& name);
    // Fires when the directory field must drop its trailing path delimiter: the new text.
    void downloadDirChanged(const QString& dir);
    // Fires when the login dialog must close, `SessionKey` being set.
    void closeRequested();
    // Fires at a successful login that was to remember the password when the secret store
    // could not protect it: `Pwd` was saved empty, so the next start will not fill it in.
    void passwordNotRemembered();

private:
    struct Attempt;
    using Link = shell::UiLink<Login>;

    // The worker's steps; touches nothing of this object but through `link`.
    static void run(const std::shared_ptr<Link>& link, const std::shared_ptr<Attempt>& attempt,
                    std::stop_token stop);
    // Queues `step` onto the UI thread, where it runs while this object lives.
    static void handOver(const std::shared_ptr<Link>& link, std::function<void(Login&)> step);
    // Step 3 on the UI thread: fields read-only, the note, `EncodedPassword`.
    void begin(const QString& encodedPassword);
    // Step 4 or 5 failed: LoginFailed, or WrongPassword for "auth_wrong".
    void fail(const QString& answer);
    // Step 6 on the UI thread.
    void succeed(Attempt& attempt, const QString& answer);
    // Step 6.5: the dialog's settings into Config.xml; false when a write fails.
    // `remembered` tells whether a password to remember could be protected.
    [[nodiscard]] bool writeSettings(const LoginForm& form, bool& remembered);
    // Step 8: fields writable, the note empty, the password gone.
    void finish(Attempt& attempt);

    ports::HttpClient& http_;                // `login_http`
    shell::Workers& workers_;                // runs the login workers
    shell::Notices& notices_;                // the login notices and their popup texts
    ConfigDocument& config_;                 // where a success writes the settings
    ports::SecretStore& secrets_;            // protects the remembered password
    UserAccount& account_;                   // the account fields
    Presence& presence_;                     // started by a success
    std::function<LoginForm()> formSource_;  // the fields as they stand at a success
    std::function<QDateTime()> clock_;       // local time of the greeting
    QString serviceBase_;                    // `ServiceBase`
    std::shared_ptr<Link> link_;             // how workers reach this object while it lives
};

}  // namespace tb::config
