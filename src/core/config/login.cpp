/*
 * Performs the login. `start` copies the dialog's fields into an `Attempt` and runs a worker that
 * encodes the password and sends the login request. The worker hands each result back to the UI
 * thread as a step: `begin`, then `fail` or `succeed`, then `finish`. A 40-character answer is
 * taken as the session key; any other answer is a failure. A success writes the settings into
 * Config.xml and saves them.
 */
#include "core/config/login.h"

#include "base/base64.h"
#include "base/gbk.h"
#include "core/config/configdocument.h"
#include "core/config/configkeys.h"
#include "core/config/password.h"
#include "core/config/presence.h"
#include "core/config/queryvalue.h"
#include "core/config/useraccount.h"
#include "core/ports/httpclient.h"
#include "core/shell/notices.h"
#include "core/shell/workers.h"

#include <exception>

#include <unistd.h>
#include <tuple>

namespace tb::config {

namespace {

// An answer of exactly this length is a session key. Any other length, including an empty body,
// fails the attempt.
constexpr qsizetype kSessionKeyLength = 40;

const QString kFailedTitle = QStringLiteral("登陆失败");
const QString kFailedText = QStringLiteral("登陆服务器失败!");
const QString kAuthWrong = QStringLiteral("auth_wrong");

struct Holiday {
    int month;
    int day;
    const char* text;
};

// One row per day; 1 to 3 May and 1 to 3 October share their texts.
constexpr Holiday kHolidays[] = {
    {1, 1, "新年快乐!"},         {1, 2, "国际黑人节快乐!"},     {1, 17, "腊八节快乐!"},
    {2, 2, "世界湿地日!"},       {2, 10, "国际气象节!"},        {2, 14, "情人节快乐!"},
    {3, 3, "学Ostrid纪念日!"},   {3, 8, "三八妇女节快乐!"},     {3, 12, "植树节!"},
    {3, 15, "国际消费日!"},      {3, 21, "世界森林日!"},        {3, 22, "世界水日!"},
    {3, 23, "世界气象日!"},      {4, 1, "愚人节快乐!"},         {4, 5, "清明节!"},
    {4, 7, "世界卫生日!"},       {4, 22, "世界地球日!"},        {5, 1, "国际劳动节快乐!"},
    {5, 2, "国际劳动节快乐!"},   {5, 3, "国际劳动节快乐!"},     {5, 4, "中国青年节快乐!"},
    {5, 8, "世界红十字日!"},     {5, 12, "国际护士节!"},        {5, 15, "国际家庭日!"},
    {5, 17, "世界电信日!"},      {5, 18, "国际博物馆日!"},      {5, 31, "世界无烟日!"},
    {6, 1, "国际儿童节快乐!"},   {6, 5, "世界环境日!"},         {6, 6, "全国爱眼日!"},
    {6, 23, "国际奥林匹克日!"},  {6, 25, "全国土地日!"},        {6, 26, "国际反毒品日!"},
    {7, 1, "香港回归/建党日!"},  {7, 7, "抗日战争纪念日!"},     {7, 11, "世界人口日!"},
    {8, 1, "八一建军节快乐!"},   {9, 8, "国际扫盲日!"},         {9, 10, "教师节快乐!"},
    {9, 17, "国际和平日!"},      {9, 20, "国际爱牙日!"},        {9, 22, "国际聋人节!"},
    {9, 27, "世界旅游日!"},      {10, 1, "国庆节快乐!"},        {10, 2, "国庆节快乐!"},
    {10, 3, "国庆节快乐!"},      {10, 4, "世界动物日!"},        {10, 7, "国际住房日!"},
    {10, 8, "世界视觉日!"},      {10, 9, "世界邮政日!"},        {10, 10, "世界精神卫生日!"},
    {10, 15, "国际盲人节!"},     {10, 16, "世界粮食节!"},       {10, 17, "世界消除贫困日!"},
    {10, 24, "联合国日!"},       {10, 31, "万圣节快乐!"},       {11, 8, "中国记者日!"},
    {11, 9, "消防宣传日!"},      {11, 17, "国际大学生节!"},     {11, 25, "感恩节!"},
    {12, 1, "世界艾滋病日!"},    {12, 3, "世界残疾人日!"},      {12, 9, "世界足球日!"},
    {12, 20, "澳门回归纪念日!"}, {12, 24, "圣诞平安夜快乐!"},   {12, 25, "圣诞节快乐!"},
    {12, 26, "Quendor诞辰!"},    {12, 29, "国际生物多样性日!"},
};

}  // namespace

// Everything one attempt needs, taken on the UI thread when it starts.
struct Login::Attempt {
    LoginForm form;                     // the dialog's fields at the click
    QString serviceBase;                // `ServiceBase`
    QString clientName;                 // `ClientName`
    ports::HttpClient* http = nullptr;  // `login_http`
};

// The bounds are exclusive: hour 5 gives 凌晨好, 6 gives 早上好 and 12 gives 中午好. Every hour from 18 on
// gives 晚上好, as does any value above 23.
QString hourGreeting(int hour) {
    if (hour < 6)
        return QStringLiteral("凌晨好!");
    if (hour < 9)
        return QStringLiteral("早上好!");
    if (hour < 12)
        return QStringLiteral("上午好!");
    if (hour < 15)
        return QStringLiteral("中午好!");
    if (hour < 18)
        return QStringLiteral("下午好!");
    return QStringLiteral("晚上好!");
}

QString holidayText(int month, int day) {
    for (const Holiday& h : kHolidays)
        if (h.month == month && h.day == day)
            return QString::fromUtf8(h.text);
    return {};
}

QString greeting(const QString& name, const QDateTime& now) {
    const QDate date = now.date();
    const QTime time = now.time();
    // Built by hand rather than by a date format, so no locale can change it.
    const QString stamp = QStringLiteral("%1/%2/%3,%4点%5分")
                              .arg(date.year(), 4, 10, QLatin1Char('0'))
                              .arg(date.month(), 2, 10, QLatin1Char('0'))
                              .arg(date.day(), 2, 10, QLatin1Char('0'))
                              .arg(time.hour(), 2, 10, QLatin1Char('0'))
                              .arg(time.minute(), 2, 10, QLatin1Char('0'));
    // Each field is zero-padded, so month 3, day 8 at 7:05 gives "/03/08,07点05分" after the
    // four-digit year. That is followed by 欢迎您:, the name and 早上好!. On a day without a row the
    // text starts with CR LF alone.
    return holidayText(date.month(), date.day()) + QStringLiteral("\r\n") + stamp +
           QStringLiteral("欢迎您:") + name + hourGreeting(time.hour());
}

// The buffer starts zeroed and `gethostname` is given one byte less than its size, so the last
// byte stays a terminator even when the name is cut.
QString computerName() {
    char buffer[200] = {};
    if (::gethostname(buffer, sizeof buffer - 1) != 0)
        return {};
    return QString::fromLocal8Bit(buffer);
}

// The intermediate UTF-8 and GBK copies are wiped before returning; only the Base64 text survives,
// and `run` wipes that once the URL holds it.
std::string encodePassword(const QString& password) {
    std::string utf8 = password.toStdString();
    std::string gbk = base::toGbk(utf8);
    std::string encoded = base::base64Encode(gbk);
    wipe(utf8);
    wipe(gbk);
    return encoded;
}

std::string loginUrl(const QString& serviceBase, const QString& name, const std::string& encodedPassword,
                     const QString& clientName) {
    std::string url = serviceBase.toStdString();
    url += "login.php?net_name=";
    url += queryValue(name);
    url += "&net_password=";
    url += requestSafe(encodedPassword);
    url += "&net_client=";
    url += queryValue(clientName);
    return url;
}

Login::Login(ports::HttpClient& http, shell::Workers& workers, shell::Notices& notices,
             ConfigDocument& config, ports::SecretStore& secrets, UserAccount& account, Presence& presence,
             std::function<QDateTime()> clock, QObject* parent)
    : QObject(parent),
      http_(http),
      workers_(workers),
      notices_(notices),
      config_(config),
      secrets_(secrets),
      account_(account),
      presence_(presence),
      clock_(std::move(clock)),
      link_(Link::to(this)) {
    Password(secrets_).protectStored(config_);
}

Login::~Login() {
    link_->cut();
}

// Everything the worker needs is copied into a shared `Attempt` now, on the UI thread, so later
// edits to the dialog or to `ClientName` do not reach this attempt. Each click starts its own
// worker.
void Login::start(const LoginForm& form) {
    auto attempt = std::make_shared<Attempt>();
    attempt->form = form;
    attempt->serviceBase = serviceBase_;
    attempt->clientName = account_.clientName;
    attempt->http = &http_;
    workers_.start([link = link_, attempt](std::stop_token stop) { run(link, attempt, stop); });
}

void Login::handOver(const std::shared_ptr<Link>& link, std::function<void(Login&)> step) {
    link->handOver(std::move(step));
}

// Runs on a worker thread; every change to the `Login` object goes through `handOver`. The early
// returns on a stop request hand nothing back, so no `finish` runs for them.
void Login::run(const std::shared_ptr<Link>& link, const std::shared_ptr<Attempt>& attempt,
                std::stop_token stop) {
    // Step 1: `LoginAnswer` belongs to this attempt alone; it starts empty.
    QString answer;

    // Step 2.
    if (attempt->form.name.isEmpty() || attempt->form.password.isEmpty()) {
        // With an empty name or password no request is sent and `begin` never runs, but `finish`
        // still clears the attempt's copy of the password.
        handOver(link, [attempt](Login& login) {
            login.notices_.raise(shell::Notice::CredentialsMissing);
            login.finish(*attempt);
        });
        return;
    }

    // Step 3.
    std::string encoded = encodePassword(attempt->form.password);
    // The encoded text is copied into a QString for the UI step, because `encoded` itself is wiped
    // once the URL is built.
    handOver(link,
             [encodedText = QString::fromStdString(encoded)](Login& login) { login.begin(encodedText); });

    // Step 4.
    ports::HttpRequest request;
    request.url = loginUrl(attempt->serviceBase, attempt->form.name, encoded, attempt->clientName);
    request.maxBody = ports::kWholeAnswerLimit;
    // The local Base64 copy is wiped as soon as the URL holds it, and the URL right after `send`
    // returns.
    wipe(encoded);
    ports::HttpResponse response = attempt->http->send(request, stop);
    wipe(request.url);
    if (stop.stop_requested())
        return;  // the program is ending: nothing is shown any more
    // A transport failure passes an empty answer to `fail`, which therefore shows the generic
    // LoginFailed popup rather than WrongPassword.
    if (!response.ok) {
        handOver(link, [attempt](Login& login) {
            login.fail({});
            login.finish(*attempt);
        });
        return;
    }
    answer = QString::fromStdString(base::fromGbk(response.body));
    if (stop.stop_requested())
        return;

    // Steps 5 and 7.
    if (answer.size() != kSessionKeyLength) {
        handOver(link, [attempt, answer](Login& login) {
            login.fail(answer);
            login.finish(*attempt);
        });
        return;
    }

    // Step 6, then step 8.
    handOver(link, [attempt, answer](Login& login) {
        login.succeed(*attempt, answer);
        login.finish(*attempt);
    });
}

void Login::begin(const QString& encodedPassword) {
    emit fieldsReadOnly(true);
    emit noteChanged(QStringLiteral("正在尝试登陆，请稍候..."));
    account_.encodedPassword = encodedPassword;
}

void Login::fail(const QString& answer) {
    if (answer == kAuthWrong) {
        notices_.raise(shell::Notice::WrongPassword);
        return;
    }
    notices_.setPopup(kFailedTitle, kFailedText);
    notices_.raise(shell::Notice::LoginFailed);
}

void Login::succeed(Attempt& attempt, const QString& answer) {
    // The account is the one that logged in; the other settings are saved as they stand
    // now, so a change made while the login ran is not lost.
    LoginForm form = formSource_ ? formSource_() : attempt.form;
    form.name = attempt.form.name;
    form.password = attempt.form.password;
    try {
        emit noteChanged(QStringLiteral("登陆成功，正在初始化请稍候..."));
        account_.sessionKey = answer;
        account_.userName = form.name;
        notices_.setPopup(QStringLiteral("登陆成功"), greeting(form.name, clock_()));
        emit userNameChanged(account_.userName);
        presence_.startTimer();
        bool remembered = true;
        // On a failed write LoginFailed is raised, but the session key, user name and greeting
        // popup set above stay as they are. The timer started above is not stopped here, and
        // `finish` still runs after.
        if (!writeSettings(form, remembered)) {
            fail({});
            return;
        }
        std::ignore = config_.save();  // a failed save is ignored; the values in memory stay in force
        if (!remembered)
            emit passwordNotRemembered();
        QString dir = form.downloadDir;
        // Only a trailing "/" is dropped, and never from a one-character path, so "/" alone stays
        // while "/music/" becomes "/music". The value already written to Config.xml keeps its
        // slash.
        if (dir.size() > 1 && dir.endsWith(u'/')) {
            dir.chop(1);
            emit downloadDirChanged(dir);
        }
        emit closeRequested();
        notices_.raise(shell::Notice::LoggedIn);
    } catch (const std::exception&) {
        // Whatever went wrong leaves the account fields set and the dialog open.
        fail({});
    }
}

// The `&&` chain stops at the first failed write, so later keys keep their old values.
// ProxyAddress and ProxyPort are written only for mode 2, which leaves the stored proxy untouched
// in the other modes.
bool Login::writeSettings(const LoginForm& form, bool& remembered) {
    const QString pwd = Password(secrets_).write(form.password, form.remember);
    // `remembered` is false only when remembering was asked for and `Password::write` returned an
    // empty `Pwd`.
    remembered = !form.remember || !pwd.isEmpty();
    bool ok = config_.write(Key::UserName, form.name) &&
              config_.write(Key::Remember, form.remember ? QStringLiteral("1") : QStringLiteral("0")) &&
              config_.write(Key::Password, pwd) &&
              config_.write(Key::ProxyMode, QString::number(form.proxyMode));
    if (ok && form.proxyMode == 2)
        ok = config_.write(Key::ProxyAddress, form.proxyIp) && config_.write(Key::ProxyPort, form.proxyPort);
    return ok && config_.write(Key::SongsPerPage, form.pageSize) &&
           config_.write(Key::DownloadFolder, form.downloadDir) && config_.write(Key::BossKey, form.bossKey);
}

// Runs after every outcome that gets past the stop checks. Clearing `EncodedPassword` and the
// attempt's password copy here ends the password's life on the UI side.
void Login::finish(Attempt& attempt) {
    emit fieldsReadOnly(false);
    emit noteChanged(QString());
    account_.encodedPassword.clear();
    attempt.form.password.clear();
}

}  // namespace tb::config
