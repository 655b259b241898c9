#include "app/config/logindialog.h"

#include "app/shell/mainwindow.h"
#include "base/files.h"
#include "core/config/colour.h"
#include "core/config/configkeys.h"
#include "core/config/connectiontest.h"
#include "core/config/login.h"
#include "core/config/password.h"
#include "core/config/proxy.h"
#include "core/config/shortcut.h"
#include "core/config/skins.h"
#include "core/config/values.h"
#include "core/ports/hotkey.h"
#include "core/ports/mediaplayer.h"
#include "core/ports/prompts.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QKeySequenceEdit>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QToolButton>

#include <unistd.h>

#include <filesystem>
#include <system_error>

namespace tb::gui {
namespace {

using Icon = ports::Prompts::Icon;
using Buttons = ports::Prompts::Buttons;

const QString kCollapsedCaption = QStringLiteral("高　级↓");
const QString kExpandedCaption = QStringLiteral("高　级↑");
const QString kDirCaption = QStringLiteral("创建下载目录");
const QString kDirFailed = QStringLiteral("下载目录创建失败，请重新设置！");
const QString kDirIllegal = QStringLiteral("下载目录不能包含非法字符，请重新设置！");
const QString kBadIp = QStringLiteral("代理服务器IP地址格式错误，请重新设置！");
const QString kNoPort = QStringLiteral("代理服务器端口不能为空，请重新设置！");
const QString kLoginCaption = QStringLiteral("用户登陆");
const QString kTestCaption = QStringLiteral("测试连接");
const QString kPlayerOld = QStringLiteral(
    "检测到您电脑上的 Media Player 版本比较低，可能影响您听歌！\n\r"
    "点确定我们将帮你引导到最新版本 Media Player  下载页面 ：）");
const QString kPlayerCaption = QStringLiteral("Media Player 版本检查");

constexpr Qt::KeyboardModifiers kShortcutModifiers =
    Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier;

bool hasKey(QKeyCombination key) {
    return key.toCombined() != 0 && key.key() != Qt::Key_unknown;
}

// The key names Config.xml may hold that Qt spells otherwise.
QString qtKeyName(const QString& name) {
    static const QHash<QString, QString> aliases = {
        {QStringLiteral("PgDn"), QStringLiteral("PgDown")},
        {QStringLiteral("BkSp"), QStringLiteral("Backspace")},
        {QStringLiteral("Enter"), QStringLiteral("Return")},
    };
    return aliases.value(name, name);
}

// The combination of a shortcut text; no key when it is empty or unreadable.
QKeyCombination combinationOf(const QString& text) {
    const auto shortcut = config::Shortcut::parse(text);
    if (!shortcut || shortcut->isEmpty())
        return QKeyCombination::fromCombined(0);
    const QKeySequence key = QKeySequence::fromString(qtKeyName(shortcut->key()), QKeySequence::PortableText);
    if (key.count() != 1 || key[0].keyboardModifiers() != Qt::NoModifier)
        return QKeyCombination::fromCombined(0);
    Qt::KeyboardModifiers modifiers;
    if (shortcut->shift())
        modifiers |= Qt::ShiftModifier;
    if (shortcut->ctrl())
        modifiers |= Qt::ControlModifier;
    if (shortcut->alt())
        modifiers |= Qt::AltModifier;
    return QKeyCombination(modifiers, key[0].key());
}

QString shortcutText(QKeyCombination key) {
    if (!hasKey(key))
        return {};
    const Qt::KeyboardModifiers m = key.keyboardModifiers();
    const QString name = QKeySequence(QKeyCombination(key.key())).toString(QKeySequence::PortableText);
    return config::Shortcut(m.testFlag(Qt::ShiftModifier), m.testFlag(Qt::ControlModifier),
                            m.testFlag(Qt::AltModifier), name)
        .text();
}

bool isModifierKey(int key) {
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_unknown:
    case 0: return true;
    default: return false;
    }
}

// The picture across the top of the dialog, drawn rather than shipped.
QPixmap bannerPicture() {
    QPixmap picture(LoginDialog::kWidth, 60);
    QPainter painter(&picture);
    QLinearGradient gradient(0, 0, LoginDialog::kWidth, 60);
    gradient.setColorAt(0, QColor(0x1d, 0x4f, 0x91));
    gradient.setColorAt(1, QColor(0x6f, 0xa8, 0xdc));
    painter.fillRect(picture.rect(), gradient);
    const QPixmap icon(QStringLiteral(":/icons/lyrafon.png"));
    if (!icon.isNull())
        painter.drawPixmap(12, 8, 44, 44, icon);
    QFont font = painter.font();
    font.setPixelSize(26);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRect(66, 0, LoginDialog::kWidth - 76, 60), Qt::AlignVCenter | Qt::AlignLeft,
                     QStringLiteral("Lyrafon"));
    return picture;
}

template <typename W>
W* place(W* widget, const char* name, int x, int y, int w, int h) {
    widget->setObjectName(QString::fromLatin1(name));
    widget->setGeometry(x, y, w, h);
    return widget;
}

QLabel* caption(QWidget* parent, const QString& text, int x, int y, int w = 60) {
    auto* label = new QLabel(text, parent);
    label->setGeometry(x, y, w, 22);
    return label;
}

}  // namespace

LoginDialog::LoginDialog(const QString& appDir, LoginDialogParts parts, QWidget* parent)
    : QDialog(parent,
              Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint),
      appDir_(appDir),
      parts_(parts),
      player_(parts.player),
      bossKey_(QKeyCombination::fromCombined(0)) {
    setObjectName(QStringLiteral("TForm2"));
    setWindowTitle(QStringLiteral(" Lyrafon用户登陆"));
    setModal(true);
    buildUi();
    loadSettings();
    connectControls();
}

LoginDialog::~LoginDialog() {
    if (parts_.hotKey)
        parts_.hotKey->release();
}

void LoginDialog::buildUi() {
    banner = place(new QLabel(this), "banner", 0, 0, kWidth, 60);
    banner->setPixmap(bannerPicture());

    account_group = place(new QGroupBox(this), "account_group", 8, 62, 332, 130);
    caption(account_group, QStringLiteral("用户名："), 16, 14);
    login_name = place(new QLineEdit(account_group), "login_name", 76, 14, 160, 22);
    login_name->setMaxLength(12);
    caption(account_group, QStringLiteral("密　码："), 16, 44);
    login_password = place(new QLineEdit(account_group), "login_password", 76, 44, 160, 22);
    login_password->setMaxLength(12);
    login_password->setEchoMode(QLineEdit::Password);
    // Characters above 0xB0 are never typed into the password.
    login_password->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[\\x{0}-\\x{B0}]*")), login_password));
    SpeedButton1 = place(new QToolButton(account_group), "SpeedButton1", 246, 14, 76, 22);
    SpeedButton1->setText(QStringLiteral("免费申请"));
    SpeedButton2 = place(new QToolButton(account_group), "SpeedButton2", 246, 44, 76, 22);
    SpeedButton2->setText(QStringLiteral("忘记密码"));
    cb = place(new QCheckBox(QStringLiteral("记住密码"), account_group), "cb", 76, 72, 100, 22);
    Label3 = place(new QLabel(QStringLiteral("疑难帮助"), account_group), "Label3", 252, 72, 64, 22);
    QFont link = Label3->font();
    link.setUnderline(true);
    Label3->setFont(link);
    Label3->setCursor(Qt::PointingHandCursor);
    note = place(new QLabel(account_group), "note", 16, 100, 300, 22);

    gaojishezhi = place(new QPushButton(kCollapsedCaption, this), "gaojishezhi", 16, 200, 96, 26);
    gaojishezhi->setProperty("tag", 0);
    login_submit = place(new QPushButton(QStringLiteral("登　陆"), this), "login_submit", 126, 200, 96, 26);
    login_close = place(new QPushButton(QStringLiteral("退　出"), this), "login_close", 236, 200, 96, 26);
    // Enter belongs to the fields' own rules, never to a default button.
    for (QPushButton* button : {gaojishezhi, login_submit, login_close}) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }

    general_group = place(new QGroupBox(QStringLiteral(" 常规配置"), this), "general_group", 8, 256, 332, 78);
    caption(general_group, QStringLiteral("歌曲每页"), 16, 20);
    nc = place(new QComboBox(general_group), "nc", 76, 20, 70, 22);
    nc->addItems({QStringLiteral("30"), QStringLiteral("50"), QStringLiteral("100"), QStringLiteral("150"),
                  QStringLiteral("200")});
    nc->setToolTip(QStringLiteral("显示的条数越多,显示速度越慢,请根据您网络速度选择最优条数!"));
    caption(general_group, QStringLiteral("条"), 152, 20, 20);
    caption(general_group, QStringLiteral("下载目录"), 16, 48);
    my_download = place(new QLineEdit(general_group), "my_download", 76, 48, 180, 22);
    // "C:\My Download" of the original form, in the user's home here.
    my_download->setText(QDir::homePath() + QStringLiteral("/My Download"));
    SpeedButton3 = place(new QToolButton(general_group), "SpeedButton3", 262, 48, 56, 22);
    SpeedButton3->setText(QStringLiteral("浏览"));

    network_group =
        place(new QGroupBox(QStringLiteral(" 网络设置 "), this), "network_group", 8, 338, 332, 78);
    caption(network_group, QStringLiteral("类型："), 16, 20, 44);
    daili_list = place(new QComboBox(network_group), "daili_list", 60, 20, 180, 22);
    daili_list->addItems(
        {QStringLiteral("不使用代理"), QStringLiteral("使用浏览器的代理设置"), QStringLiteral("HTTP代理")});
    caption(network_group, QStringLiteral("地址："), 16, 48, 44);
    daili_ip = place(new QLineEdit(network_group), "daili_ip", 60, 48, 120, 22);
    daili_ip->setMaxLength(15);
    caption(network_group, QStringLiteral("端口："), 188, 48, 44);
    daili_port = place(new QLineEdit(network_group), "daili_port", 230, 48, 50, 22);
    daili_port->setMaxLength(5);
    // Only digits: the key filter of the port field.
    daili_port->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), daili_port));
    daili_test = place(new QPushButton(QStringLiteral("测试"), network_group), "daili_test", 262, 20, 56, 22);
    daili_test->setAutoDefault(false);

    hotkey_group = place(new QGroupBox(QStringLiteral("热键隐藏"), this), "hotkey_group", 8, 420, 332, 50);
    caption(hotkey_group, QStringLiteral("老板键："), 16, 20);
    boss_HotKey = place(new QKeySequenceEdit(hotkey_group), "boss_HotKey", 76, 20, 160, 22);
    boss_HotKey->setKeySequence(QKeySequence(QKeyCombination(Qt::ControlModifier, Qt::Key_M)));

    login_name->installEventFilter(this);
    login_password->installEventFilter(this);
    boss_HotKey->installEventFilter(this);
    Label3->installEventFilter(this);
}

void LoginDialog::loadSettings() {
    const config::ConfigDocument& doc = parts_.main->config();
    const auto read = [&doc](int child, const char* name) {
        return doc.read(child, QString::fromLatin1(name));
    };

    const int mode = config::proxyMode(read(config::Proxy, "ProxyEnable"));
    daili_list->setCurrentIndex(mode);
    daili_ip->setText(read(config::Proxy, "ProxyIp"));
    daili_port->setText(QString::number(config::proxyPort(read(config::Proxy, "ProxyPort"))));

    const int remember = config::readInteger(read(config::Account, "Rec"), 0);
    login_name->setText(read(config::Account, "Name"));
    const QString stored = read(config::Account, "Pwd");
    cb->setChecked(remember == 1);
    login_password->setText(remember == 1 && parts_.secrets ? config::Password(*parts_.secrets).read(stored)
                                                            : QString());

    // An empty setting leaves the design text, so there is always a directory to create.
    const QString dir = read(config::Download, "Mydownload");
    if (!dir.isEmpty())
        my_download->setText(dir);

    nc->setCurrentText(QString::number(config::songsPerPage(read(config::General, "N"))));

    if (parts_.look) {
        if (const auto normal = config::Colour::parse(read(config::LyricColours, "Normal")))
            parts_.look->normal = *normal;
        if (const auto current = config::Colour::parse(read(config::LyricColours, "Current")))
            parts_.look->current = *current;
    }

    loopMode_ = config::loopValue(read(config::Play, "Loop"));
    localVersion_ = read(config::General, "Version");

    setCollapsed(true);
    applyProxyMode(mode, false);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - QPoint(kWidth / 2, kCollapsedHeight / 2));

    const QKeyCombination boss = combinationOf(read(config::Keys, "Boss_key"));
    boss_HotKey->setKeySequence(hasKey(boss) ? QKeySequence(boss) : QKeySequence());
    registerBossKey();
}

void LoginDialog::connectControls() {
    connect(gaojishezhi, &QPushButton::clicked, this, &LoginDialog::toggleAdvanced);
    connect(login_submit, &QPushButton::clicked, this, &LoginDialog::submit);
    connect(login_close, &QPushButton::clicked, this, &LoginDialog::endProgramRequested);
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { emit openWebPageRequested(3); });
    connect(SpeedButton2, &QToolButton::clicked, this, [this] { emit openWebPageRequested(4); });
    connect(SpeedButton3, &QToolButton::clicked, this, &LoginDialog::browseFolder);
    connect(daili_list, &QComboBox::currentIndexChanged, this,
            [this](int mode) { applyProxyMode(mode, true); });
    connect(daili_test, &QPushButton::clicked, this, &LoginDialog::testConnection);
    connect(boss_HotKey, &QKeySequenceEdit::keySequenceChanged, this, &LoginDialog::registerBossKey);
    if (parts_.hotKey)
        connect(parts_.hotKey, &ports::HotKey::pressed, this, &LoginDialog::bossKeyPressed);

    if (config::Login* login = parts_.login) {
        connect(login, &config::Login::fieldsReadOnly, this, [this](bool readOnly) {
            login_name->setReadOnly(readOnly);
            login_password->setReadOnly(readOnly);
        });
        connect(login, &config::Login::noteChanged, note, &QLabel::setText);
        connect(login, &config::Login::downloadDirChanged, my_download, &QLineEdit::setText);
        connect(login, &config::Login::userNameChanged, parts_.main->ui().sp1, &QLabel::setText);
        connect(login, &config::Login::closeRequested, this, &LoginDialog::closeAfterLogin);
    }
    if (config::ConnectionTest* test = parts_.connectionTest) {
        connect(test, &config::ConnectionTest::noteChanged, note, &QLabel::setText);
        connect(test, &config::ConnectionTest::dialogEnabled, this, &QWidget::setEnabled);
    }
}

QString LoginDialog::downloadDir() const {
    return my_download->text();
}

QString LoginDialog::bossKeyText() const {
    return shortcutText(bossKey_);
}

bool LoginDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Label3) {
        if (event->type() == QEvent::MouseButtonRelease)
            emit openWebPageRequested(19);
        return false;
    }
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
        return QDialog::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;

    if (watched == boss_HotKey) {
        // The field holds one combination, taken at the key's press.
        if (event->type() == QEvent::KeyPress && !isModifierKey(key->key())) {
            const int code = key->key() == Qt::Key_Backtab ? int(Qt::Key_Tab) : key->key();
            setBossKey(QKeyCombination(key->modifiers() & kShortcutModifiers, Qt::Key(code)));
        }
        return true;
    }
    if (event->type() == QEvent::KeyPress && enter) {
        if (watched == login_name) {
            login_password->setFocus();
            return true;
        }
        if (watched == login_password) {
            submit();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void LoginDialog::toggleAdvanced() {
    const bool expand = gaojishezhi->property("tag").toInt() == 0;
    setCollapsed(!expand);
    move(x(), expand ? y() - kMoveBy : y() + kMoveBy);
}

void LoginDialog::setCollapsed(bool collapsed) {
    gaojishezhi->setText(collapsed ? kCollapsedCaption : kExpandedCaption);
    gaojishezhi->setProperty("tag", collapsed ? 0 : 1);
    setFixedSize(kWidth, collapsed ? kCollapsedHeight : kExpandedHeight);
}

void LoginDialog::applyProxyMode(int mode, bool focusAddress) {
    const bool typed = mode == 2;
    daili_ip->setEnabled(typed);
    daili_port->setEnabled(typed);
    daili_test->setEnabled(typed);
    if (typed && focusAddress)
        daili_ip->setFocus();
}

bool LoginDialog::proxyChecksPass() {
    if (!config::isValidIp(daili_ip->text())) {
        say(kBadIp, kLoginCaption, Icon::Warning, Buttons::Ok);
        daili_ip->setFocus();
        return false;
    }
    if (daili_port->text().isEmpty()) {
        say(kNoPort, kTestCaption, Icon::Warning, Buttons::Ok);
        daili_port->setFocus();
        return false;
    }
    return true;
}

void LoginDialog::testConnection() {
    if (!config::isValidIp(daili_ip->text())) {
        say(kBadIp, kTestCaption, Icon::Warning, Buttons::Ok);
        daili_ip->setFocus();
        return;
    }
    if (daili_port->text().isEmpty()) {
        say(kNoPort, kTestCaption, Icon::Warning, Buttons::Ok);
        daili_port->setFocus();
        return;
    }
    if (parts_.connectionTest)
        parts_.connectionTest->start(daili_ip->text(), daili_port->text().toInt());
}

void LoginDialog::browseFolder() {
    if (!parts_.prompts)
        return;
    const QString folder =
        parts_.prompts->pickFolder(QStringLiteral("请选择歌曲和歌词下载后保存目录"), my_download->text());
    if (!folder.isEmpty())
        my_download->setText(QDir::toNativeSeparators(folder));
}

void LoginDialog::submit() {
    if (!prepareDownloadDir())
        return;

    char host[200] = {};
    if (gethostname(host, sizeof host - 1) == 0)
        parts_.main->state().clientName = QString::fromLocal8Bit(host);

    const int mode = daili_list->currentIndex();
    if (mode != 2 || proxyChecksPass()) {
        if (parts_.proxy)
            parts_.proxy->applyMode(mode, daili_ip->text(), daili_port->text().toInt(),
                                    config::desktopProxy());
        if (parts_.login) {
            config::LoginForm form;
            form.name = login_name->text();
            form.password = login_password->text();
            form.remember = cb->isChecked();
            form.proxyMode = mode;
            form.proxyIp = daili_ip->text();
            form.proxyPort = daili_port->text();
            form.pageSize = nc->currentText();
            form.downloadDir = my_download->text();
            form.bossKey = bossKeyText();
            parts_.login->start(form);
        }
    }
    postLoginSetup();
}

bool LoginDialog::prepareDownloadDir() {
    const QString dir = my_download->text();
    if (!dir.isEmpty() && QFileInfo(dir).isDir())
        return true;
    if (dir.isEmpty() || !QDir().mkpath(dir)) {
        say(kDirFailed, kDirCaption, Icon::Error, Buttons::Ok);
        return false;
    }
    if (!QFileInfo(dir).isDir())
        say(kDirIllegal, kDirCaption, Icon::Error, Buttons::Ok);
    // Made just now: the next click logs in.
    return false;
}

void LoginDialog::postLoginSetup() {
    // The favourites folder, whatever case an existing one is spelt in.
    const std::filesystem::path appDir(appDir_.toStdString());
    std::error_code error;
    const auto existing = base::findIgnoringCase(appDir, "mls");
    if (!appDir_.isEmpty() && (!existing || !std::filesystem::is_directory(*existing, error)))
        std::filesystem::create_directory(appDir / "Mls", error);

    emit favouriteNamesRequested();
    emit downloadListRequested();
    emit currentListRequested();
    emit bannerRequested(parts_.main->state().serviceBase + QStringLiteral("get_need.php"));
    if (!checkPlayerVersion())
        return;
    parts_.main->ui().xinge_b->click();
}

bool LoginDialog::checkPlayerVersion() {
    if (!player_)
        return true;
    const QString version = player_->versionInfo();
    const qsizetype dot = version.indexOf(u'.');
    bool readable = false;
    const int major = dot < 0 ? 0 : version.left(dot).toInt(&readable);
    if (!readable || major >= parts_.lowestPlayerMajor)
        return true;
    // The player has no control on screen to hide; only the question remains.
    if (say(kPlayerOld, kPlayerCaption, Icon::Question, Buttons::OkCancel) != ports::Prompts::Answer::Ok)
        return true;
    emit openWebPageRequested(17);
    emit endProgramRequested();
    return false;
}

void LoginDialog::setBossKey(QKeyCombination key) {
    Qt::KeyboardModifiers modifiers = key.keyboardModifiers() & kShortcutModifiers;
    // Like a hot-key field: a bare key, or one with Shift alone, gets Ctrl.
    if (!(modifiers & (Qt::ControlModifier | Qt::AltModifier)))
        modifiers |= Qt::ControlModifier;
    boss_HotKey->setKeySequence(QKeySequence(QKeyCombination(modifiers, key.key())));
}

void LoginDialog::registerBossKey() {
    const QKeySequence sequence = boss_HotKey->keySequence();
    bossKey_ = sequence.isEmpty() ? QKeyCombination::fromCombined(0) : sequence[0];
    bossKeyRegistered_ = false;
    if (!parts_.hotKey)
        return;
    parts_.hotKey->release();
    if (hasKey(bossKey_))
        bossKeyRegistered_ = parts_.hotKey->registerKey(bossKey_);
}

void LoginDialog::bossKeyPressed() {
    MainWindow& main = *parts_.main;
    QSystemTrayIcon* tray = main.ui().tray;
    if (tray->isVisible()) {
        if (player_ && !player_->mute())
            main.toggleMute();
        if (parts_.miniLyrics && parts_.miniLyrics->isVisible())
            parts_.miniLyrics->close();
        if (!isVisible()) {
            // Gone for real, even where there is no tray to hide into: the key brings it back.
            if (main.isVisible())
                main.hide();
            tray->hide();
        }
        return;
    }
    if (player_ && player_->mute())
        main.toggleMute();
    if (!isVisible()) {
        if (!main.isVisible())
            main.showFromTray();
        tray->show();
    }
}

ports::Prompts::Answer LoginDialog::say(const QString& text, const QString& caption, Icon icon,
                                        Buttons buttons) {
    return parts_.prompts ? parts_.prompts->message(text, caption, icon, buttons)
                          : ports::Prompts::Answer::Cancel;
}

bool LoginDialog::closeAllowed() const {
    return parts_.main->state().sessionKey.size() == 40;
}

void LoginDialog::closeAfterLogin() {
    if (!closeAllowed())
        return;
    loggedIn_ = true;
    done(QDialog::Accepted);
}

void LoginDialog::closeEvent(QCloseEvent* event) {
    if (closeAllowed()) {
        loggedIn_ = true;
        event->accept();
        return;
    }
    event->ignore();
    emit endProgramRequested();
}

void LoginDialog::reject() {
    // Escape is no close request; only a login ends the dialog.
    if (closeAllowed())
        QDialog::reject();
}

}  // namespace tb::gui
