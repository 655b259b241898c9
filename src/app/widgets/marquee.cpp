#include "app/widgets/marquee.h"

#include <QEvent>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

#include <algorithm>
#include <vector>

namespace tb::gui {

Marquee::Marquee(QWidget* parent)
    : QWidget(parent),
      timer_(this) {
    setAttribute(Qt::WA_StyledBackground);
    // The cached background covers every pixel, so a step repaints the pane alone and not
    // the status bar and window behind it.
    setAttribute(Qt::WA_OpaquePaintEvent);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &Marquee::step);
    setCursor(Qt::PointingHandCursor);
}

void Marquee::setText(const QString& text) {
    // A message of megabytes would be measured and drawn whole on every change.
    const QString shown = text.left(kMaxChars);
    if (shown == text_) {
        return;
    }
    text_ = shown;
    started_ = false;
    textWidth_ = -1;
    textPicture_ = QPixmap();
    update();
}

void Marquee::setScrollDelay(int ms) {
    delay_ = ms < 0 ? 0 : ms;
    updateTimer();
}

QSize Marquee::sizeHint() const {
    QFontMetrics fm(font());
    return {fm.horizontalAdvance(text_) + 8, fm.height() + 2};
}

QSize Marquee::minimumSizeHint() const {
    return {20, QFontMetrics(font()).height() + 2};
}

void Marquee::prepareText() {
    if (textWidth_ < 0) {
        textWidth_ = QFontMetrics(font()).horizontalAdvance(text_);
    }
    if (!textPicture_.isNull() || text_.isEmpty()) {
        return;
    }
    const qreal ratio = devicePixelRatioF();
    const QSize size(textWidth_ + 4, std::max(1, contentsRect().height()));
    textPicture_ = QPixmap(size * ratio);
    textPicture_.setDevicePixelRatio(ratio);
    textPicture_.fill(Qt::transparent);
    QPainter painter(&textPicture_);
    painter.setFont(font());
    painter.setPen(palette().color(foregroundRole()));
    painter.drawText(QRect(QPoint(0, 0), size), Qt::AlignLeft | Qt::AlignVCenter, text_);
}

void Marquee::prepareBackground() {
    if (!backgroundPicture_.isNull() || size().isEmpty()) {
        return;
    }
    const qreal ratio = devicePixelRatioF();
    backgroundPicture_ = QPixmap(size() * ratio);
    backgroundPicture_.setDevicePixelRatio(ratio);
    backgroundPicture_.fill(Qt::transparent);
    QPainter painter(&backgroundPicture_);
    // What the widgets behind the pane paint there, each without its children, from the
    // window down; then whatever a style sheet gives the pane itself.
    std::vector<QWidget*> behind;
    for (QWidget* w = parentWidget(); w; w = w->isWindow() ? nullptr : w->parentWidget())
        behind.push_back(w);
    for (auto it = behind.rbegin(); it != behind.rend(); ++it) {
        QWidget* w = *it;
        const QRect under(mapTo(w, QPoint(0, 0)), size());
        w->render(&painter, QPoint(0, 0), QRegion(under), QWidget::DrawWindowBackground);
    }
    QStyleOption option;
    option.initFrom(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}

void Marquee::paintEvent(QPaintEvent*) {
    prepareBackground();
    prepareText();
    QPainter painter(this);
    painter.drawPixmap(0, 0, backgroundPicture_);
    if (textPicture_.isNull()) {
        return;
    }
    const QRect area = contentsRect();
    painter.setClipRect(area);
    // A new text waits beyond the right edge for its first step; on a stopped pane it
    // shows from the left instead, so it can be read.
    int x = offset_;
    if (!started_) {
        x = delay_ == 0 ? area.left() + 2 : area.right() + 1;
    }
    painter.drawPixmap(x, area.top(), textPicture_);
}

void Marquee::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        emit clicked();
    }
    QWidget::mousePressEvent(event);
}

void Marquee::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The pane's window may have changed since it was last shown.
    QWidget* top = window();
    if (top != watchedWindow_) {
        if (watchedWindow_) {
            watchedWindow_->removeEventFilter(this);
        }
        watchedWindow_ = top != this ? top : nullptr;
        if (watchedWindow_) {
            watchedWindow_->installEventFilter(this);
        }
    }
    updateTimer();
}

void Marquee::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    updateTimer();
}

void Marquee::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    backgroundPicture_ = QPixmap();
    textPicture_ = QPixmap();
}

void Marquee::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    // Another part of the window lies behind the pane now.
    backgroundPicture_ = QPixmap();
}

void Marquee::changeEvent(QEvent* event) {
    switch (event->type()) {
    case QEvent::FontChange:
    case QEvent::PaletteChange:
    case QEvent::StyleChange:
    case QEvent::EnabledChange:
        textWidth_ = -1;
        textPicture_ = QPixmap();
        backgroundPicture_ = QPixmap();
        update();
        break;
    default: break;
    }
    QWidget::changeEvent(event);
}

bool Marquee::eventFilter(QObject* watched, QEvent* event) {
    if (watched == watchedWindow_ && event->type() == QEvent::WindowStateChange) {
        updateTimer();
    }
    return QWidget::eventFilter(watched, event);
}

void Marquee::step() {
    prepareText();
    if (!started_) {
        started_ = true;
        offset_ = width();
    }
    --offset_;
    if (offset_ < -textWidth_) {
        offset_ = width();
    }
    // Painted at once inside the timer's own wake-up: a posted update would cost the event
    // loop a second round for every step.
    repaint();
}

void Marquee::updateTimer() {
    // Nothing ticks while the pane is hidden, its window minimised, or the scrolling stopped.
    const bool minimised = watchedWindow_ && watchedWindow_->isMinimized();
    if (delay_ > 0 && isVisible() && !minimised) {
        if (!timer_.isActive() || timer_.interval() != delay_) {
            timer_.start(delay_);
        }
    } else {
        timer_.stop();
    }
}

}  // namespace tb::gui
