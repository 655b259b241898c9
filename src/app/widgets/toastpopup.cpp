/*
 * Shows small always-on-top notification windows that slide up into place and go away after a
 * time-out. Stack gives each new popup the lowest place that no visible popup holds. placePosition
 * turns a place into a desktop position, filling a column upward from the bottom-right corner
 * before starting the next column to the left. Each popup slides its panel with one
 * QVariantAnimation clipped by a window mask. The single-shot timer starts the slide out, and the
 * end of that slide closes the window, which then deletes itself.
 */
#include "app/widgets/toastpopup.h"

#include <QFrame>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QMouseEvent>
#include <QRegion>
#include <QScreen>
#include <QTimer>
#include <QVariantAnimation>

#include <algorithm>

// The icon lives in the gui library, which is static: its resources must be
// registered by hand. Must stand outside any namespace.
static void registerToastPictures() {
    Q_INIT_RESOURCE(resources);
}

namespace tb::gui {

namespace {

constexpr int kMargin = 4;     // from the edges of the desktop's free area
constexpr int kGap = 4;        // between cascaded popups
constexpr int kSlideMs = 250;  // sliding in or out
constexpr int kIconSize = 16;

// The desktop area not taken by panels, or a usual screen when there is none.
QRect freeArea() {
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        return screen->availableGeometry();
    return QRect(0, 0, 800, 600);
}

}  // namespace

ToastPopup::Stack::~Stack() {
    // Popups that closed have already deleted themselves and left null pointers here, and deleting
    // a null pointer does nothing.
    for (const QPointer<ToastPopup>& popup : std::as_const(popups_))
        delete popup.data();
}

ToastPopup* ToastPopup::Stack::show(const QString& title, const QString& text) {
    // The place is chosen before the popup exists, so the new popup never counts against itself.
    auto* popup = new ToastPopup(title, text, freePlace(), timeoutMs_);
    popups_.append(popup);
    popup->popUp();
    return popup;
}

QList<ToastPopup*> ToastPopup::Stack::shown() const {
    QList<ToastPopup*> up;
    for (const QPointer<ToastPopup>& popup : popups_) {
        if (popup && popup->isVisible())
            up.append(popup.data());
    }
    return up;
}

int ToastPopup::Stack::freePlace() {
    // Popups that are destroyed or hidden are dropped first, so their places become free again.
    popups_.removeIf([](const QPointer<ToastPopup>& popup) { return !popup || !popup->isVisible(); });
    // The lowest number no popup holds: with places 0, 1 and 3 up, the result is 2; the loop ends
    // within one step more than the number of popups left.
    int place = 0;
    for (;;) {
        const bool taken =
            std::any_of(popups_.cbegin(), popups_.cend(),
                        [place](const QPointer<ToastPopup>& popup) { return popup->place() == place; });
        if (!taken)
            return place;
        ++place;
    }
}

ToastPopup::ToastPopup(const QString& title, const QString& text, int place, int timeoutMs)
    : QWidget(nullptr,
              Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus),
      place_(place) {
    registerToastPictures();
    setObjectName(QStringLiteral("MSNPopUp1"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    // Closing deletes the window, and Stack's QPointers then read null.
    setAttribute(Qt::WA_DeleteOnClose);
    setFocusPolicy(Qt::NoFocus);
    setFixedSize(kWidth, kHeight);

    auto* panel = new QFrame(this);
    panel_ = panel;
    panel->setObjectName(QStringLiteral("toastPanel"));
    panel->setGeometry(0, 0, kWidth, kHeight);
    panel->setFrameShape(QFrame::Box);
    panel->setStyleSheet(
        QStringLiteral("QFrame#toastPanel { border: 1px solid rgb(41, 88, 175);"
                       " background: qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1,"
                       " stop: 0 rgb(41, 88, 175), stop: 1 white); }"));

    icon_ = new QLabel(panel);
    icon_->setObjectName(QStringLiteral("icon"));
    icon_->setGeometry(4, 4, kIconSize, kIconSize);
    icon_->setPixmap(QIcon(QStringLiteral(":/icons/lyrafon.png")).pixmap(kIconSize, kIconSize));

    title_ = new QLabel(title, panel);
    title_->setObjectName(QStringLiteral("title"));
    title_->setTextFormat(Qt::PlainText);
    title_->setGeometry(8 + kIconSize, 4, kWidth - 12 - kIconSize, kIconSize);
    QFont bold = title_->font();
    bold.setBold(true);
    title_->setFont(bold);
    title_->setStyleSheet(QStringLiteral("color: white;"));

    text_ = new QLabel(text, panel);
    text_->setObjectName(QStringLiteral("text"));
    // Never a link: what the service sends is shown as it is.
    text_->setTextFormat(Qt::PlainText);
    text_->setTextInteractionFlags(Qt::NoTextInteraction);
    text_->setAlignment(Qt::AlignCenter);
    text_->setWordWrap(true);
    text_->setGeometry(6, 26, kWidth - 12, kHeight - 32);
    text_->setStyleSheet(QStringLiteral("color: rgb(16, 32, 80);"));

    timeout_ = new QTimer(this);
    timeout_->setSingleShot(true);
    // A negative time-out counts as 0.
    timeout_->setInterval(std::max(0, timeoutMs));
    connect(timeout_, &QTimer::timeout, this, &ToastPopup::slideOut);

    slide_ = new QVariantAnimation(this);
    slide_->setDuration(kSlideMs);
    connect(slide_, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { setHiddenRows(value.toInt()); });
    // The same animation slides in and out; only the end of a slide out closes the window.
    connect(slide_, &QVariantAnimation::finished, this, [this] {
        if (leaving_)
            close();
    });
}

QPoint ToastPopup::placePosition(int place) {
    const QRect area = freeArea();
    // At least 1 row per column, so a tiny area cannot divide by zero. For a 1920 by 1000 area at
    // the origin, 996 / 94 gives 10 rows, so place 12 is column 1, row 2, at (1592, 718).
    const int perColumn = std::max(1, (area.height() - kMargin) / (kHeight + kGap));
    const int column = place / perColumn;
    const int row = place % perColumn;
    const int right = area.x() + area.width() - kMargin;
    const int bottom = area.y() + area.height() - kMargin;
    return QPoint(right - kWidth - column * (kWidth + kGap), bottom - kHeight - row * (kHeight + kGap));
}

void ToastPopup::popUp() {
    move(placePosition(place_));
    // Hidden before show, so the whole popup never appears on screen before the slide.
    setHiddenRows(kHeight);
    show();
    slide_->setStartValue(kHeight);
    slide_->setEndValue(0);
    slide_->start();
    timeout_->start();
}

QString ToastPopup::title() const {
    return title_->text();
}

QString ToastPopup::text() const {
    return text_->text();
}

void ToastPopup::setHiddenRows(int hidden) {
    // The clamp keeps at least one row inside the mask, so the mask region is never empty; the
    // kHeight that popUp passes becomes 89.
    hidden = std::clamp(hidden, 0, kHeight - 1);
    // The panel's top moves down by hidden and the mask cuts the window above that line, so the
    // panel seems to rise from the window's bottom edge.
    panel_->move(0, hidden);
    // The window stays where it rests; the part not slid in yet is cut away. The offscreen
    // platform of the tests cannot cut windows and says so at every step.
    static const bool canClip = QGuiApplication::platformName() != QLatin1String("offscreen");
    if (canClip)
        setMask(QRegion(0, hidden, kWidth, kHeight - hidden));
}

void ToastPopup::slideOut() {
    leaving_ = true;
    // Stopping first lets the slide out start while the slide in is still running; it then
    // restarts from fully shown.
    slide_->stop();
    slide_->setStartValue(0);
    slide_->setEndValue(kHeight);
    slide_->start();
}

void ToastPopup::mousePressEvent(QMouseEvent* event) {
    // Accepted so the press is not passed on; the popup itself stays up until its time-out.
    event->accept();
    emit clicked();
}

}  // namespace tb::gui
