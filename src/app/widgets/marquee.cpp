#include "app/widgets/marquee.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

namespace tb::gui {

Marquee::Marquee(QWidget* parent)
    : QWidget(parent),
      timer_(this) {
    setAttribute(Qt::WA_StyledBackground);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &Marquee::step);
    setCursor(Qt::PointingHandCursor);
}

void Marquee::setText(const QString& text) {
    if (text == text_) {
        return;
    }
    text_ = text;
    started_ = false;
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

void Marquee::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Lets a style sheet give the pane its background and border.
    QStyleOption option;
    option.initFrom(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);

    QRect area = contentsRect();
    painter.setClipRect(area);
    painter.setPen(palette().color(foregroundRole()));
    // A new text waits beyond the right edge for its first step; on a stopped pane it
    // shows from the left instead, so it can be read.
    int x = offset_;
    if (!started_) {
        x = delay_ == 0 ? area.left() + 2 : area.right() + 1;
    }
    painter.drawText(QRect(x, area.top(), textWidth() + 4, area.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     text_);
}

void Marquee::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        emit clicked();
    }
    QWidget::mousePressEvent(event);
}

void Marquee::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    updateTimer();
}

void Marquee::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    updateTimer();
}

void Marquee::step() {
    if (!started_) {
        started_ = true;
        offset_ = width();
    }
    --offset_;
    if (offset_ < -textWidth()) {
        offset_ = width();
    }
    update();
}

void Marquee::updateTimer() {
    // Nothing ticks while the pane is hidden or stopped.
    if (delay_ > 0 && isVisible()) {
        timer_.start(delay_);
    } else {
        timer_.stop();
    }
}

int Marquee::textWidth() const {
    return QFontMetrics(font()).horizontalAdvance(text_);
}

}  // namespace tb::gui
