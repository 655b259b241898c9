/*
 * Runs the modal login dialog: it lays out the account fields and a collapsible advanced part
 * (page size, download folder, proxy and boss key) at fixed positions, fills them from the config
 * document and wires them to the parts passed in LoginDialogParts. The constructor calls buildUi,
 * loadSettings and connectControls in that order, because loading needs the widgets and connecting
 * pushes the loaded page size and folder into the session settings. A login click goes through
 * submit: check or create the download folder, apply the proxy, start Login with a form snapshot,
 * then postLoginSetup sends its requests. The dialog closes only once the account's session key
 * has 40 characters; before that a window close asks for the program to end. The boss key field
 * takes one combination, registers it with the hotkey port and shows a note when that fails.
 */
#include "app/config/logindialog.h"

#include "app/a11y/announcer.h"
#include "app/a11y/linklabel.h"
#include "app/a11y/passwordedit.h"

#include "core/config/colour.h"
#include "core/config/configdocument.h"
#include "core/config/configkeys.h"
#include "core/config/connectiontest.h"
#include "core/config/hosts.h"
#include "core/config/login.h"
#include "core/config/password.h"
#include "core/config/proxy.h"
#include "core/config/sessionsettings.h"
#include "core/config/shortcut.h"
#include "core/config/skins.h"
#include "core/config/useraccount.h"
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
#include <QProxyStyle>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QToolButton>

#include <filesystem>
#include <system_error>

namespace tb::gui {
namespace {

using Icon = ports::Prompts::Icon;
using Buttons = ports::Prompts::Buttons;

// The advanced button's two captions; setCollapsed picks one by state, with the arrow showing
// which way the next click moves the part.
const QString kCollapsedCaption = QStringLiteral("高　级↓");
const QString kExpandedCaption = QStringLiteral("高　级↑");
// What a screen reader says when the advanced part opens or closes; the arrows say nothing.
const QString kExpandedWords = QStringLiteral("高级设置已展开");
const QString kCollapsedWords = QStringLiteral("高级设置已收起");
// Caption and messages of the prompts that prepareDownloadDir shows.
const QString kDirCaption = QStringLiteral("创建下载目录");
const QString kDirFailed = QStringLiteral("下载目录创建失败，请重新设置！");
const QString kDirIllegal = QStringLiteral("下载目录不能包含非法字符，请重新设置！");
// The password field hides each character behind "*", whatever the desktop's style shows.
class StarPasswordStyle : public QProxyStyle {
public:
    // With no base style given, the proxy wraps the application's style; parenting it to the field
    // ties its lifetime to that field, since QWidget::setStyle does not take ownership.
    explicit StarPasswordStyle(QObject* owner)
        : QProxyStyle() {
        setParent(owner);
    }
    // Only the password character hint is replaced; every other hint is answered by the wrapped
    // style.
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* answer) const override {
        if (hint == SH_LineEdit_PasswordCharacter)
            return u'*';
        return QProxyStyle::styleHint(hint, option, widget, answer);
    }
};

// Shown when "记住密码" is on but no remembered password could be read back.
const QString kPasswordNotKept = QStringLiteral("上次的密码未能保存，请重新输入密码。");
// Beside the boss key field when the key cannot be had; the tooltip says more.
const QString kBossKeyUnsupported = QStringLiteral("此桌面不支持全局热键");
const QString kBossKeyUnsupportedHint = QStringLiteral(
    "老板键需要 X11 桌面，或提供全局快捷键门户的 Wayland 桌面；此会话两者皆无，其余功能不受影响。");
const QString kBossKeyTaken = QStringLiteral("该热键已被占用");
const QString kBossKeyTakenHint = QStringLiteral("另一个程序已占用这个组合键，请换一个老板键。");
// Warnings that proxyChecksPass shows before focusing the field at fault.
const QString kBadIp = QStringLiteral("代理服务器IP地址格式错误，请重新设置！");
const QString kNoPort = QStringLiteral("代理服务器端口不能为空，请重新设置！");
const QString kLoginCaption = QStringLiteral("用户登陆");
const QString kTestCaption = QStringLiteral("测试连接");
// Shown by checkPlayerVersion when the player's major version is below parts_.lowestPlayerMajor.
const QString kPlayerOld = QStringLiteral(
    "检测到您电脑上的 Media Player 版本比较低，可能影响您听歌！\n\r"
    "点确定我们将帮你引导到最新版本 Media Player  下载页面 ：）");
const QString kPlayerCaption = QStringLiteral("Media Player 版本检查");

// The only modifiers a boss key keeps; Meta and keypad flags are masked off wherever a combination
// is taken from a key event or set in the field.
constexpr Qt::KeyboardModifiers kShortcutModifiers =
    Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier;

// The all-zero combination stands for "no boss key" throughout; Key_unknown counts as none too.
bool hasKey(QKeyCombination key) {
    return key.toCombined() != 0 && key.key() != Qt::Key_unknown;
}

// The key names Config.xml may hold that Qt spells otherwise.
QString qtKeyName(const QString& name) {
    // Names not in the table pass through unchanged, so "F5" stays "F5" while "PgDn" becomes
    // "PgDown".
    static const QHash<QString, QString> aliases = {
        {QStringLiteral("PgDn"), QStringLiteral("PgDown")},
        {QStringLiteral("BkSp"), QStringLiteral("Backspace")},
        {QStringLiteral("Enter"), QStringLiteral("Return")},
    };
    return aliases.value(name, name);
}

// The combination of a shortcut text; no key when it is empty or unreadable.
QKeyCombination combinationOf(const QString& text) {
    // Shortcut::parse gives the three modifier flags and the key name apart; only the name goes
    // through Qt's parser.
    const auto shortcut = config::Shortcut::parse(text);
    if (!shortcut || shortcut->isEmpty())
        return QKeyCombination::fromCombined(0);
    // A name that Qt reads as several keys, or as a key already carrying a modifier, gives no key
    // rather than a merged combination.
    const QKeySequence key = QKeySequence::fromString(qtKeyName(shortcut->key()), QKeySequence::PortableText);
    if (key.count() != 1 || key[0].keyboardModifiers() != Qt::NoModifier)
        return QKeyCombination::fromCombined(0);
    // The modifiers come only from the Shortcut's flags: a text with the ctrl flag and key "M"
    // gives Ctrl+M.
    Qt::KeyboardModifiers modifiers;
    if (shortcut->shift())
        modifiers |= Qt::ShiftModifier;
    if (shortcut->ctrl())
        modifiers |= Qt::ControlModifier;
    if (shortcut->alt())
        modifiers |= Qt::AltModifier;
    return QKeyCombination(modifiers, key[0].key());
}

// The reverse of combinationOf: the key is named on its own and the modifiers go to Shortcut
// flags, so Ctrl+M becomes a Shortcut with ctrl set and key "M"; a missing key gives empty text.
QString shortcutText(QKeyCombination key) {
    if (!hasKey(key))
        return {};
    const Qt::KeyboardModifiers m = key.keyboardModifiers();
    // Naming the key without its modifiers keeps Qt's "Ctrl+" prefix out of the name stored in the
    // Shortcut.
    const QString name = QKeySequence(QKeyCombination(key.key())).toString(QKeySequence::PortableText);
    return config::Shortcut(m.testFlag(Qt::ShiftModifier), m.testFlag(Qt::ControlModifier),
                            m.testFlag(Qt::AltModifier), name)
        .text();
}

// Keys that never make a boss key alone; pressing one only changes the held modifiers, so the
// event filter waits for the next key. 0 and Key_unknown come from keys Qt cannot name.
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

// The picture across the top of the dialog, drawn rather than shipped, at the screen's
// pixel density so that it is as sharp as the text beside it.
QPixmap bannerPicture(qreal ratio) {
    // Sized in device pixels, e.g. at ratio 2 the pixmap is 2·kWidth by 120, while the device
    // pixel ratio makes it paint and lay out at kWidth by 60 logical pixels.
    QPixmap picture(QSize(LoginDialog::kWidth, 60) * ratio);
    picture.setDevicePixelRatio(ratio);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QLinearGradient gradient(0, 0, LoginDialog::kWidth, 60);
    gradient.setColorAt(0, QColor(0x1d, 0x4f, 0x91));
    gradient.setColorAt(1, QColor(0x6f, 0xa8, 0xdc));
    painter.fillRect(QRect(0, 0, LoginDialog::kWidth, 60), gradient);
    // When the icon resource cannot be loaded, the banner holds only the gradient and the title.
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

// Sets the object name and the fixed geometry in one step and returns the pointer with its own
// type, so callers keep the exact subclass.
template <typename W>
W* place(W* widget, const char* name, int x, int y, int w, int h) {
    widget->setObjectName(QString::fromLatin1(name));
    widget->setGeometry(x, y, w, h);
    return widget;
}

// Captions are not stored; the parent widget owns them. The default width of 60 fits most
// captions, narrower ones pass w.
QLabel* caption(QWidget* parent, const QString& text, int x, int y, int w = 60) {
    auto* label = new QLabel(text, parent);
    label->setGeometry(x, y, w, 22);
    return label;
}

}  // namespace

// CustomizeWindowHint with only WindowTitleHint asks for a title bar without the usual window
// buttons; the fixed size hint keeps the frame from offering a resize.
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
    // The order matters: loadSettings fills widgets that buildUi made, and connectControls then
    // copies the loaded values into the session settings.
    buildUi();
    loadSettings();
    connectControls();
}

// The registered global key is given up with the dialog, so it never outlives it.
LoginDialog::~LoginDialog() {
    if (parts_.hotKey)
        parts_.hotKey->release();
}

void LoginDialog::buildUi() {
    banner = place(new QLabel(this), "banner", 0, 0, kWidth, 60);
    banner->setPixmap(bannerPicture(devicePixelRatioF()));

    accountGroup = place(new QGroupBox(this), "account_group", 8, 62, 332, 130);
    caption(accountGroup, QStringLiteral("用户名："), 16, 14);
    nameEdit = place(new QLineEdit(accountGroup), "login_name", 76, 14, 160, 22);
    // Name and password each take at most 12 characters.
    nameEdit->setMaxLength(12);
    // Screen readers name each field as its caption reads.
    nameEdit->setAccessibleName(QStringLiteral("用户名"));
    caption(accountGroup, QStringLiteral("密　码："), 16, 44);
    passwordEdit = place(new a11y::PasswordEdit(accountGroup), "login_password", 76, 44, 160, 22);
    passwordEdit->setMaxLength(12);
    passwordEdit->setAccessibleName(QStringLiteral("密　码"));
    // The field owns its style (see StarPasswordStyle), so the style goes when the field does.
    passwordEdit->setStyle(new StarPasswordStyle(passwordEdit));
    passwordEdit->setEchoMode(QLineEdit::Password);
    // Characters above 0xB0 are never typed into the password.
    passwordEdit->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[\\x{0}-\\x{B0}]*")), passwordEdit));
    // Both tool buttons, like the help link, only ask for a web page through openWebPageRequested.
    registerButton = place(new QToolButton(accountGroup), "SpeedButton1", 246, 14, 76, 22);
    registerButton->setText(QStringLiteral("免费申请"));
    forgotButton = place(new QToolButton(accountGroup), "SpeedButton2", 246, 44, 76, 22);
    forgotButton->setText(QStringLiteral("忘记密码"));
    rememberBox = place(new QCheckBox(QStringLiteral("记住密码"), accountGroup), "cb", 76, 72, 100, 22);
    helpLink =
        place(new a11y::LinkLabel(QStringLiteral("疑难帮助"), QStringLiteral("questions"), accountGroup),
              "Label3", 252, 72, 64, 22);
    note = place(new QLabel(accountGroup), "note", 16, 100, 300, 22);
    // Login notes may carry the service's own words: shown as text, never as markup.
    note->setTextFormat(Qt::PlainText);

    // The "tag" property holds the state: 0 collapsed, 1 expanded; toggleAdvanced reads it to
    // choose the direction.
    advancedButton = place(new QPushButton(kCollapsedCaption, this), "gaojishezhi", 16, 200, 96, 26);
    advancedButton->setProperty("tag", 0);
    loginButton = place(new QPushButton(QStringLiteral("登　陆"), this), "login_submit", 126, 200, 96, 26);
    quitButton = place(new QPushButton(QStringLiteral("退　出"), this), "login_close", 236, 200, 96, 26);
    // Enter belongs to the fields' own rules, never to a default button.
    for (QPushButton* button : {advancedButton, loginButton, quitButton}) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }

    generalGroup = place(new QGroupBox(QStringLiteral(" 常规配置"), this), "general_group", 8, 256, 332, 78);
    QLabel* pageSizeCaption = caption(generalGroup, QStringLiteral("歌曲每页"), 16, 20);
    pageSizeBox = place(new QComboBox(generalGroup), "nc", 76, 20, 70, 22);
    // A screen reader names a combo box by its buddy label; its own name it ignores.
    pageSizeCaption->setBuddy(pageSizeBox);
    pageSizeBox->setAccessibleName(QStringLiteral("歌曲每页"));
    // loadSettings selects a size by its text; a stored size not among these five leaves the box
    // on its current item.
    pageSizeBox->addItems({QStringLiteral("30"), QStringLiteral("50"), QStringLiteral("100"),
                           QStringLiteral("150"), QStringLiteral("200")});
    pageSizeBox->setToolTip(QStringLiteral("显示的条数越多,显示速度越慢,请根据您网络速度选择最优条数!"));
    caption(generalGroup, QStringLiteral("条"), 152, 20, 20);
    caption(generalGroup, QStringLiteral("下载目录"), 16, 48);
    downloadDirEdit = place(new QLineEdit(generalGroup), "my_download", 76, 48, 180, 22);
    // "C:\My Download" of the original form, in the user's home here.
    downloadDirEdit->setAccessibleName(QStringLiteral("下载目录"));
    // The folder used when the config holds none.
    downloadDirEdit->setText(QDir::homePath() + QStringLiteral("/My Download"));
    browseButton = place(new QToolButton(generalGroup), "SpeedButton3", 262, 48, 56, 22);
    browseButton->setText(QStringLiteral("浏览"));

    networkGroup = place(new QGroupBox(QStringLiteral(" 网络设置 "), this), "network_group", 8, 338, 332, 78);
    QLabel* proxyModeCaption = caption(networkGroup, QStringLiteral("类型："), 16, 20, 44);
    // The item index is the proxy mode: 0 no proxy, 1 the browser's proxy settings, 2 a typed HTTP
    // proxy; applyProxyMode and submit test for 2.
    proxyModeBox = place(new QComboBox(networkGroup), "daili_list", 60, 20, 180, 22);
    proxyModeCaption->setBuddy(proxyModeBox);
    proxyModeBox->setAccessibleName(QStringLiteral("类型"));
    proxyModeBox->addItems(
        {QStringLiteral("不使用代理"), QStringLiteral("使用浏览器的代理设置"), QStringLiteral("HTTP代理")});
    caption(networkGroup, QStringLiteral("地址："), 16, 48, 44);
    proxyAddressEdit = place(new QLineEdit(networkGroup), "daili_ip", 60, 48, 120, 22);
    // Fifteen characters fit the longest dotted IPv4 address, such as 255.255.255.255.
    proxyAddressEdit->setMaxLength(15);
    proxyAddressEdit->setAccessibleName(QStringLiteral("地址"));
    caption(networkGroup, QStringLiteral("端口："), 188, 48, 44);
    proxyPortEdit = place(new QLineEdit(networkGroup), "daili_port", 230, 48, 50, 22);
    // Five digits hold any port up to 65535.
    proxyPortEdit->setMaxLength(5);
    proxyPortEdit->setAccessibleName(QStringLiteral("端口"));
    // Only digits: the key filter of the port field.
    proxyPortEdit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), proxyPortEdit));
    proxyTestButton =
        place(new QPushButton(QStringLiteral("测试"), networkGroup), "daili_test", 262, 20, 56, 22);
    // The test button never takes Enter either, like the three main buttons.
    proxyTestButton->setAutoDefault(false);

    hotKeyGroup = place(new QGroupBox(QStringLiteral("热键隐藏"), this), "hotkey_group", 8, 420, 332, 50);
    caption(hotKeyGroup, QStringLiteral("老板键："), 16, 20);
    bossKeyEdit = place(new QKeySequenceEdit(hotKeyGroup), "boss_HotKey", 76, 20, 160, 22);
    bossKeyEdit->setAccessibleName(QStringLiteral("老板键"));
    // The text a screen reader reads lies in the field's inner line edit.
    if (auto* inner = bossKeyEdit->findChild<QLineEdit*>())
        inner->setAccessibleName(QStringLiteral("老板键"));
    // Ctrl+M stands in the field only until loadSettings puts the stored key in, or clears it when
    // none can be read.
    bossKeyEdit->setKeySequence(QKeySequence(QKeyCombination(Qt::ControlModifier, Qt::Key_M)));
    bossKeyNote = place(new QLabel(hotKeyGroup), "boss_note", 240, 14, 88, 34);
    bossKeyNote->setWordWrap(true);

    // The announcer speaks short texts to screen readers for changes that move no focus.
    announcer_ = new a11y::Announcer(this);

    // The filter handles Enter in the two account fields and every key in the boss key field; see
    // eventFilter.
    nameEdit->installEventFilter(this);
    passwordEdit->installEventFilter(this);
    bossKeyEdit->installEventFilter(this);
}

void LoginDialog::loadSettings() {
    const config::ConfigDocument& doc = *parts_.config;
    // proxyMode turns the stored text into an index of proxyModeBox, which also sets which proxy
    // fields are enabled below.
    const int mode = config::proxyMode(doc.read(config::Key::ProxyMode));
    proxyModeBox->setCurrentIndex(mode);
    proxyAddressEdit->setText(doc.read(config::Key::ProxyAddress));
    proxyPortEdit->setText(QString::number(config::proxyPort(doc.read(config::Key::ProxyPort))));

    // Only a stored 1 ticks the box and fills the password; any other value, or an unreadable one
    // (read as 0), leaves both off.
    const int remember = config::readInteger(doc.read(config::Key::Remember), 0);
    nameEdit->setText(doc.read(config::Key::UserName));
    const QString stored = doc.read(config::Key::Password);
    rememberBox->setChecked(remember == 1);
    // The stored text goes through config::Password with the secrets port; without that port no
    // password is filled even when remembered.
    passwordEdit->setText(remember == 1 && parts_.secrets ? config::Password(*parts_.secrets).read(stored)
                                                          : QString());
    // The password was to be remembered but could not be kept (or read back): say so.
    if (remember == 1 && passwordEdit->text().isEmpty() && !nameEdit->text().isEmpty())
        note->setText(kPasswordNotKept);

    // An empty setting leaves the design text, so there is always a directory to create.
    const QString dir = doc.read(config::Key::DownloadFolder);
    if (!dir.isEmpty())
        downloadDirEdit->setText(dir);

    pageSizeBox->setCurrentText(QString::number(config::songsPerPage(doc.read(config::Key::SongsPerPage))));

    // The dialog always opens collapsed, with the proxy fields set for the loaded mode but without
    // taking focus.
    setCollapsed(true);
    applyProxyMode(mode, false);
    // Centred by the collapsed size; toggleAdvanced then shifts the window by kMoveBy as it grows
    // or shrinks.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - QPoint(kWidth / 2, kCollapsedHeight / 2));

    // A stored key that combinationOf cannot read leaves the field empty, so no key is registered.
    const QKeyCombination boss = combinationOf(doc.read(config::Key::BossKey));
    bossKeyEdit->setKeySequence(hasKey(boss) ? QKeySequence(boss) : QKeySequence());
    // Called directly, because the field's change signal is connected only later in
    // connectControls.
    registerBossKey();
}

void LoginDialog::connectControls() {
    connect(advancedButton, &QPushButton::clicked, this, &LoginDialog::toggleAdvanced);
    connect(helpLink, &QLabel::linkActivated, this,
            [this] { emit openWebPageRequested(shell::LinkCode::Questions); });
    // A closed combo box changed by its arrow keys tells a screen reader nothing by itself.
    for (QComboBox* box : {pageSizeBox, proxyModeBox})
        connect(box, &QComboBox::activated, this, [this, box] { announcer_->say(box->currentText()); });
    connect(loginButton, &QPushButton::clicked, this, &LoginDialog::submit);
    connect(quitButton, &QPushButton::clicked, this, &LoginDialog::endProgramRequested);
    connect(registerButton, &QToolButton::clicked, this,
            [this] { emit openWebPageRequested(shell::LinkCode::Register); });
    connect(forgotButton, &QToolButton::clicked, this,
            [this] { emit openWebPageRequested(shell::LinkCode::RecoverPassword); });
    connect(browseButton, &QToolButton::clicked, this, &LoginDialog::browseFolder);
    // Focus jumps to the address only on a change made here, not on the load in loadSettings.
    connect(proxyModeBox, &QComboBox::currentIndexChanged, this,
            [this](int mode) { applyProxyMode(mode, true); });
    connect(proxyTestButton, &QPushButton::clicked, this, &LoginDialog::testConnection);
    connect(bossKeyEdit, &QKeySequenceEdit::keySequenceChanged, this, &LoginDialog::registerBossKey);
    // Without a hotkey port the boss key is only kept as text, never registered.
    if (parts_.hotKey) {
        connect(parts_.hotKey, &ports::HotKey::pressed, this, &LoginDialog::bossKeyPressed);
        // A desktop that answers later may still say no.
        connect(parts_.hotKey, &ports::HotKey::refused, this, [this] {
            bossKeyRegistered_ = false;
            showBossKeyNote();
        });
    }
    // The folder and the page size count for everyone from the moment they change.
    if (config::SessionSettings* settings = parts_.settings) {
        // The current values are pushed once here, since the signals below fire only on later
        // edits.
        settings->setPageSize(pageSizeBox->currentText());
        settings->setDownloadDir(downloadDirEdit->text());
        connect(pageSizeBox, &QComboBox::currentTextChanged, this,
                [settings](const QString& text) { settings->setPageSize(text); });
        connect(downloadDirEdit, &QLineEdit::textChanged, this,
                [settings](const QString& text) { settings->setDownloadDir(text); });
    }

    if (config::Login* login = parts_.login) {
        connect(login, &config::Login::fieldsReadOnly, this, [this](bool readOnly) {
            nameEdit->setReadOnly(readOnly);
            passwordEdit->setReadOnly(readOnly);
        });
        // Login notes replace whatever note the dialog showed, including the remembered password
        // notice.
        connect(login, &config::Login::noteChanged, note, &QLabel::setText);
        connect(login, &config::Login::downloadDirChanged, downloadDirEdit, &QLineEdit::setText);
        connect(login, &config::Login::closeRequested, this, &LoginDialog::closeAfterLogin);
        // A success saves the settings as they stand then, not as they stood at the click.
        login->setFormSource([this] { return currentForm(); });
    }
    if (config::ConnectionTest* test = parts_.connectionTest) {
        connect(test, &config::ConnectionTest::noteChanged, note, &QLabel::setText);
        // A running test may disable the whole dialog and enable it again when it ends.
        connect(test, &config::ConnectionTest::dialogEnabled, this, &QWidget::setEnabled);
    }
}

QString LoginDialog::downloadDir() const {
    return downloadDirEdit->text();
}

QString LoginDialog::bossKeyText() const {
    return shortcutText(bossKey_);
}

// Only key presses and releases are handled here; every other event, and key events to other
// widgets, go to QDialog.
bool LoginDialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
        return QDialog::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;

    if (watched == bossKeyEdit) {
        // Tab and Shift+Tab leave the field, so the keyboard is never caught in it; with
        // Ctrl or Alt they are still a boss key.
        const bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
        if (tab && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            // Only the press moves focus, forward for Tab and back for Shift+Tab or Backtab; the
            // release is swallowed as well.
            if (event->type() == QEvent::KeyPress)
                focusNextPrevChild(key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier));
            return true;
        }
        // The field holds one combination, taken at the key's press.
        if (event->type() == QEvent::KeyPress && !isModifierKey(key->key())) {
            // Shift+Tab arrives as Backtab; it is stored as Tab, so with Ctrl held it becomes
            // Ctrl+Shift+Tab.
            const int code = key->key() == Qt::Key_Backtab ? int(Qt::Key_Tab) : key->key();
            setBossKey(QKeyCombination(key->modifiers() & kShortcutModifiers, Qt::Key(code)));
        }
        // Every key event to the field is swallowed, so QKeySequenceEdit's own recording of
        // several combinations never runs; the field changes only through setBossKey.
        return true;
    }
    // Enter in the name field moves to the password and Enter in the password logs in; other keys
    // and all releases pass on.
    if (event->type() == QEvent::KeyPress && enter) {
        if (watched == nameEdit) {
            passwordEdit->setFocus();
            return true;
        }
        if (watched == passwordEdit) {
            submit();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void LoginDialog::toggleAdvanced() {
    // Tag 0 means collapsed, so this click expands: tag 0 gives expand true and tag 1 after
    // setCollapsed.
    const bool expand = advancedButton->property("tag").toInt() == 0;
    setCollapsed(!expand);
    announcer_->say(expand ? kExpandedWords : kCollapsedWords);
    // Expanding lifts the window by kMoveBy so that the taller dialog also grows upward;
    // collapsing puts it back down by the same amount.
    move(x(), expand ? y() - kMoveBy : y() + kMoveBy);
}

void LoginDialog::setCollapsed(bool collapsed) {
    advancedButton->setText(collapsed ? kCollapsedCaption : kExpandedCaption);
    advancedButton->setProperty("tag", collapsed ? 0 : 1);
    // setFixedSize keeps the user from resizing; only this method changes the height.
    setFixedSize(kWidth, collapsed ? kCollapsedHeight : kExpandedHeight);
    // Below the collapsed edge the advanced part is out of sight: out of reach of Tab and of
    // screen readers too.
    for (QWidget* group : {static_cast<QWidget*>(generalGroup), static_cast<QWidget*>(networkGroup),
                           static_cast<QWidget*>(hotKeyGroup)})
        group->setVisible(!collapsed);
}

void LoginDialog::applyProxyMode(int mode, bool focusAddress) {
    // Only mode 2 uses the address, port and test button; other modes disable them but keep their
    // text for a later switch back.
    const bool typed = mode == 2;
    proxyAddressEdit->setEnabled(typed);
    proxyPortEdit->setEnabled(typed);
    proxyTestButton->setEnabled(typed);
    if (typed && focusAddress)
        proxyAddressEdit->setFocus();
}

// Returns false after a warning and focus on the field at fault: e.g. an address that isValidIp
// rejects fails first, then an empty port.
bool LoginDialog::proxyChecksPass(const QString& caption) {
    if (!config::isValidIp(proxyAddressEdit->text())) {
        say(kBadIp, caption, Icon::Warning, Buttons::Ok);
        proxyAddressEdit->setFocus();
        return false;
    }
    if (proxyPortEdit->text().isEmpty()) {
        say(kNoPort, kTestCaption, Icon::Warning, Buttons::Ok);
        proxyPortEdit->setFocus();
        return false;
    }
    return true;
}

void LoginDialog::testConnection() {
    // Without a ConnectionTest part the button does nothing beyond the checks; the port is known
    // non-empty and digits only here.
    if (proxyChecksPass(kTestCaption) && parts_.connectionTest)
        parts_.connectionTest->start(proxyAddressEdit->text(), proxyPortEdit->text().toInt());
}

// Without a prompts port there is no picker; a cancelled pick returns empty and leaves the field
// as it is.
void LoginDialog::browseFolder() {
    if (!parts_.prompts)
        return;
    const QString folder =
        parts_.prompts->pickFolder(QStringLiteral("请选择歌曲和歌词下载后保存目录"), downloadDirEdit->text());
    // The chosen path is stored with native separators, and the textChanged link passes it on to
    // the session settings.
    if (!folder.isEmpty())
        downloadDirEdit->setText(QDir::toNativeSeparators(folder));
}

// The snapshot Login reads when it starts and, through the form source, again when the login
// succeeds.
config::LoginForm LoginDialog::currentForm() const {
    config::LoginForm form;
    form.name = nameEdit->text();
    form.password = passwordEdit->text();
    form.remember = rememberBox->isChecked();
    form.proxyMode = proxyModeBox->currentIndex();
    form.proxyIp = proxyAddressEdit->text();
    form.proxyPort = proxyPortEdit->text();
    form.pageSize = pageSizeBox->currentText();
    form.downloadDir = downloadDirEdit->text();
    form.bossKey = bossKeyText();
    return form;
}

void LoginDialog::submit() {
    // A missing folder stops the login here; after it has been made the user must click again.
    if (!prepareDownloadDir())
        return;

    // An empty computer name leaves the account's client name as it was.
    if (const QString host = config::computerName(); !host.isEmpty())
        parts_.account->clientName = host;

    const int mode = proxyModeBox->currentIndex();
    // The proxy is applied and the login started only when no typed proxy is needed or its checks
    // pass.
    if (mode != 2 || proxyChecksPass(kLoginCaption)) {
        if (parts_.proxy)
            parts_.proxy->applyMode(mode, proxyAddressEdit->text(), proxyPortEdit->text().toInt(),
                                    config::desktopProxy());
        if (parts_.login) {
            const config::LoginForm form = currentForm();
            parts_.login->start(form);
        }
    }
    postLoginSetup();
}

// An existing directory passes at once; otherwise mkpath tries to make it with all its parents,
// and an empty path or a failed make shows the failure prompt.
bool LoginDialog::prepareDownloadDir() {
    const QString dir = downloadDirEdit->text();
    if (!dir.isEmpty() && QFileInfo(dir).isDir())
        return true;
    if (dir.isEmpty() || !QDir().mkpath(dir)) {
        say(kDirFailed, kDirCaption, Icon::Error, Buttons::Ok);
        return false;
    }
    // mkpath reported success but the path still is no directory.
    if (!QFileInfo(dir).isDir())
        say(kDirIllegal, kDirCaption, Icon::Error, Buttons::Ok);
    // Made just now: the next click logs in.
    return false;
}

// The list and banner requests go out on each call; loggedIn follows only when the player check
// lets the program go on.
void LoginDialog::postLoginSetup() {
    emit favouriteNamesRequested();
    emit downloadListRequested();
    emit currentListRequested();
    emit bannerRequested(parts_.hosts->serviceBase + QStringLiteral("get_need.php"));
    if (!checkPlayerVersion())
        return;
    emit loggedIn();
}

bool LoginDialog::checkPlayerVersion() {
    // Without a player port the check always passes.
    if (!player_)
        return true;
    const QString version = player_->versionInfo();
    // The major version is the text before the first dot: "9.0.1" gives 9, which passes unless
    // lowestPlayerMajor is above 9; no dot or a non-number before it counts as unreadable and
    // passes.
    const qsizetype dot = version.indexOf(u'.');
    bool readable = false;
    const int major = dot < 0 ? 0 : version.left(dot).toInt(&readable);
    if (!readable || major >= parts_.lowestPlayerMajor)
        return true;
    // The player has no control on screen to hide; only the question remains.
    if (say(kPlayerOld, kPlayerCaption, Icon::Question, Buttons::OkCancel) != ports::Prompts::Answer::Ok)
        return true;
    // Only an OK answer reaches here; Cancel, or no prompts port, keeps the program running.
    // Returning false keeps loggedIn from being sent.
    emit openWebPageRequested(shell::LinkCode::DownloadPage);
    emit endProgramRequested();
    return false;
}

// Shift is kept; a key with neither Ctrl nor Alt gets Ctrl, so F5 becomes Ctrl+F5 and Shift+F5
// becomes Ctrl+Shift+F5, while Alt+F5 stays.
void LoginDialog::setBossKey(QKeyCombination key) {
    Qt::KeyboardModifiers modifiers = key.keyboardModifiers() & kShortcutModifiers;
    // Like a hot-key field: a bare key, or one with Shift alone, gets Ctrl.
    if (!(modifiers & (Qt::ControlModifier | Qt::AltModifier)))
        modifiers |= Qt::ControlModifier;
    // Setting the sequence fires keySequenceChanged, which runs registerBossKey.
    bossKeyEdit->setKeySequence(QKeySequence(QKeyCombination(modifiers, key.key())));
}

void LoginDialog::registerBossKey() {
    const QKeySequence sequence = bossKeyEdit->keySequence();
    // Only the first combination of the sequence becomes the boss key.
    bossKey_ = sequence.isEmpty() ? QKeyCombination::fromCombined(0) : sequence[0];
    bossKeyRegistered_ = false;
    if (!parts_.hotKey)
        return;
    // The old key is given up first, so changing or clearing the field never leaves the previous
    // key held.
    parts_.hotKey->release();
    if (hasKey(bossKey_))
        bossKeyRegistered_ = parts_.hotKey->registerKey(bossKey_);
    showBossKeyNote();
}

// No note when there is no key, the key is held or there is no port; "unsupported" when the port
// reports no global keys at all; otherwise the key is taken by another program.
void LoginDialog::showBossKeyNote() {
    // A key that cannot be had would otherwise fail without a word.
    if (!hasKey(bossKey_) || bossKeyRegistered_ || !parts_.hotKey) {
        bossKeyNote->clear();
        bossKeyNote->setToolTip({});
    } else if (!parts_.hotKey->available()) {
        bossKeyNote->setText(kBossKeyUnsupported);
        bossKeyNote->setToolTip(kBossKeyUnsupportedHint);
    } else {
        bossKeyNote->setText(kBossKeyTaken);
        bossKeyNote->setToolTip(kBossKeyTakenHint);
    }
}

// Without a prompts port nothing is shown and every message counts as answered Cancel.
ports::Prompts::Answer LoginDialog::say(const QString& text, const QString& caption, Icon icon,
                                        Buttons buttons) {
    return parts_.prompts ? parts_.prompts->message(text, caption, icon, buttons)
                          : ports::Prompts::Answer::Cancel;
}

bool LoginDialog::closeAllowed() const {
    // A 40-character session key marks a finished login; until then every close path refuses.
    return parts_.account->sessionKey.size() == 40;
}

void LoginDialog::closeAfterLogin() {
    if (!closeAllowed())
        return;
    // closedByLogin_ records that the dialog ended after a login rather than by a request to quit.
    closedByLogin_ = true;
    done(QDialog::Accepted);
}

// A window close before login keeps the dialog open and asks for the program to end instead.
void LoginDialog::closeEvent(QCloseEvent* event) {
    if (closeAllowed()) {
        closedByLogin_ = true;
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
