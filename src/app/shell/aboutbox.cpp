/*
 * Builds the about dialog with every child at a fixed pixel place in a fixed-size window, and
 * shows the version in four dotted numbers. The site label and the motto's viewport send their
 * events through eventFilter. A release or an activation key on the label emits webPageRequested
 * for the home page, while mouse input on the motto is swallowed.
 */
#include "app/shell/aboutbox.h"

#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>

namespace tb::gui {

namespace {

// Gives a new child its object name and an absolute geometry, then returns the same pointer so the
// caller can keep configuring it.
template <typename T>
T* placed(T* widget, const char* name, int x, int y, int w, int h) {
    widget->setObjectName(QString::fromLatin1(name));
    widget->setGeometry(x, y, w, h);
    return widget;
}

}  // namespace

QString AboutBox::fourPartVersion(const QString& version) {
    const QStringList parts = version.split(u'.');
    if (parts.size() > 4)
        return QStringLiteral("0.0.0.0");
    QStringList out;
    for (const QString& part : parts) {
        bool ok = false;
        const uint number = part.toUInt(&ok);
        // Each part must parse as a whole number no greater than 65535, and a part with a leading
        // '+' is refused too.
        if (!ok || number > 0xFFFF || part.startsWith(u'+'))
            return QStringLiteral("0.0.0.0");
        out << QString::number(number);
    }
    while (out.size() < 4)
        out << QStringLiteral("0");
    return out.join(u'.');
}

AboutBox::AboutBox(const QString& siteAddress, const QString& version, QWidget* parent)
    : QDialog(parent,
              Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("Taboutform"));
    setWindowTitle(QStringLiteral("关于Lyrafon"));
    // The size is fixed, so the absolute geometries set below never need to move.
    setFixedSize(348, 158);

    auto* icon = placed(new QLabel(this), "Image1", 12, 12, 48, 48);
    icon->setPixmap(QIcon(QStringLiteral(":/icons/lyrafon.png")).pixmap(48, 48));
    icon->setAlignment(Qt::AlignCenter);

    auto* brand = placed(new QLabel(QStringLiteral("Tonebrook"), this), "ProductName", 72, 10, 262, 20);
    QFont bold = brand->font();
    bold.setBold(true);
    bold.setPixelSize(14);
    brand->setFont(bold);

    versionLabel = placed(new QLabel(this), "aboutv", 72, 32, 262, 16);
    versionLabel->setText(QStringLiteral("Lyrafon    V") + fourPartVersion(version));
    versionLabel->setTextFormat(Qt::PlainText);

    auto* notice = placed(new QLabel(QStringLiteral("Tonebrook 制作，保留所有权利。"), this), "Copyright", 72,
                          50, 262, 16);
    notice->setTextFormat(Qt::PlainText);

    siteLink = placed(new QLabel(this), "Label1", 72, 68, 262, 16);
    siteLink->setTextFormat(Qt::PlainText);
    siteLink->setText(siteAddress);
    QFont underlined = siteLink->font();
    underlined.setUnderline(true);
    siteLink->setFont(underlined);
    siteLink->setCursor(Qt::PointingHandCursor);
    // Tab reaches the link and Enter or Space follows it.
    siteLink->setFocusPolicy(Qt::TabFocus);
    // The label takes no clicks by itself; its release and key events are turned into the link
    // request in eventFilter.
    siteLink->installEventFilter(this);

    auto* bevel = placed(new QFrame(this), "Bevel1", 8, 90, 332, 2);
    bevel->setFrameShape(QFrame::HLine);
    bevel->setFrameShadow(QFrame::Sunken);

    // The motto is read-only, unfocusable, without scroll bars or context menu, and so acts as
    // static text.
    memo = placed(new QPlainTextEdit(this), "Memo1", 8, 96, 250, 56);
    memo->setReadOnly(true);
    memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    memo->document()->setDocumentMargin(2);
    QFont small = memo->font();
    small.setPixelSize(11);
    memo->setFont(small);
    memo->setFrameShape(QFrame::NoFrame);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    memo->setContextMenuPolicy(Qt::NoContextMenu);
    memo->setFocusPolicy(Qt::NoFocus);
    // Named by its first line, so a screen reader has more to say than "text".
    memo->setAccessibleName(QStringLiteral("在线音乐新体验"));
    // The ideographic spaces (U+3000) indent the three lines by four, seven and fifteen full-width
    // characters.
    memo->setPlainText(QString(4, QChar(0x3000)) + QStringLiteral("在线音乐新体验\n") +
                       QString(7, QChar(0x3000)) + QStringLiteral("发现、拥有、分享、交流\n") +
                       QString(15, QChar(0x3000)) + QStringLiteral("Let's enjoy it!"));
    // Mouse events reach the viewport, not the edit itself, so the filter goes there.
    memo->viewport()->installEventFilter(this);

    okButton = placed(new QPushButton(QStringLiteral("确定"), this), "Button1", 262, 116, 75, 25);
    okButton->setDefault(true);
    connect(okButton, &QPushButton::clicked, this, &QDialog::accept);
}

void AboutBox::showEvent(QShowEvent* event) {
    // The base show runs first, so the move below uses the dialog's final size: 348 by 158, with
    // its centre at (173, 78).
    QDialog::showEvent(event);
    // Centred on the screen, whatever the main window's place.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

bool AboutBox::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    // Swallowing these events keeps the user from placing a cursor in the motto or selecting its
    // text.
    if (watched == memo->viewport() && (type == QEvent::MouseButtonPress ||
                                        type == QEvent::MouseButtonDblClick || type == QEvent::MouseMove))
        return true;  // a press on the motto is cancelled silently
    const bool activationKey =
        type == QEvent::KeyPress && QList<int>{Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}.contains(
                                        static_cast<QKeyEvent*>(event)->key());
    // The link follows a mouse release rather than a press, and the event is consumed so the label
    // does nothing more with it.
    if (watched == siteLink && (type == QEvent::MouseButtonRelease || activationKey)) {
        emit webPageRequested(shell::LinkCode::Home);
        return true;
    }
    // Every other event passes on unchanged.
    return QDialog::eventFilter(watched, event);
}

}  // namespace tb::gui
