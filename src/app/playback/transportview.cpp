#include "app/playback/transportview.h"

#include "app/shell/mainwindowui.h"
#include "core/playback/transport.h"

#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionSlider>

namespace tb::gui {

namespace {

const QString kShowLyrics = QStringLiteral("显示Mini歌词秀");
const QString kCloseLyrics = QStringLiteral("关闭Mini歌词秀");

}  // namespace

TransportView::TransportView(MainWindowUi& ui, playback::Transport& transport, QObject* parent)
    : QObject(parent),
      ui_(ui),
      transport_(transport) {
    using playback::Transport;
    struct Command {
        QToolButton* button;
        QAction* trayItem;
        void (Transport::*run)();
    };
    const Command commands[] = {{ui_.play_b, ui_.tray_play, &Transport::play},
                                {ui_.pause_b, ui_.tray_pause, &Transport::pause},
                                {ui_.stop_b, ui_.tray_stop, &Transport::stop},
                                {ui_.next_b, ui_.tray_next, &Transport::next},
                                {ui_.prev_b, ui_.tray_prev, &Transport::previous}};
    for (const Command& command : commands) {
        connect(command.button, &QToolButton::clicked, &transport_, command.run);
        connect(command.trayItem, &QAction::triggered, &transport_, command.run);
    }
    connect(ui_.mute_b, &QToolButton::clicked, &transport_, &Transport::toggleMute);
    connect(ui_.xunhuan_b, &QToolButton::clicked, &transport_, &Transport::nextMode);
    connect(ui_.geci_button, &QToolButton::clicked, this, &TransportView::switchLyrics);

    connect(&transport_, &Transport::playStateText, ui_.zhuangtai, &QLabel::setText);
    connect(&transport_, &Transport::modeShown, this, &TransportView::showMode);
    connect(&transport_, &Transport::muteChanged, this,
            [this](bool muted) { ui_.mute_b->setIcon(ui_.muteIcon(muted)); });
    connect(&transport_, &Transport::positionChanged, this, &TransportView::showPosition);

    showMode(transport_.loopMode(), transport_.modeHint(), transport_.modeStatus());
    ui_.mute_b->setIcon(ui_.muteIcon(transport_.muted()));

    // A start value other than 0 is a change, and so sets the volume again.
    connect(ui_.vol, &QSlider::valueChanged, &transport_, &Transport::setVolume);
    ui_.vol->setValue(transport_.startVolume());

    ui_.jindu->installEventFilter(this);
}

void TransportView::showMode(int image, const QString& hint, const QString& status) {
    ui_.xunhuan_b->setIcon(ui_.loopIcon(image));
    ui_.xunhuan_b->setToolTip(hint);
    ui_.sp2->setText(status);
}

void TransportView::showPosition(int lengthSeconds, int positionSeconds, const QString& elapsed,
                                 const QString& total) {
    ui_.jindu->setMaximum(lengthSeconds);
    ui_.jindu->setValue(positionSeconds);
    ui_.yi->setText(elapsed);
    ui_.zong->setText(total);
    ui_.tray->setToolTip(ui_.qumuxinxi->text());
}

void TransportView::switchLyrics() {
    const bool show = ui_.geci_button->text() == kShowLyrics;
    ui_.geci_button->setText(show ? kCloseLyrics : kShowLyrics);
    transport_.setLyricsShown(show);
    emit miniLyricsRequested(show);
}

void TransportView::lyricsWindowClosed() {
    ui_.geci_button->setText(kShowLyrics);
    transport_.setLyricsShown(false);
}

bool TransportView::moveToPress(const QPoint& at) {
    QSlider* slider = ui_.jindu;
    QStyleOptionSlider option;
    option.initFrom(slider);
    option.orientation = slider->orientation();
    option.minimum = slider->minimum();
    option.maximum = slider->maximum();
    option.sliderPosition = slider->sliderPosition();
    option.sliderValue = slider->value();
    option.upsideDown = slider->invertedAppearance();
    option.subControls = QStyle::SC_SliderGroove | QStyle::SC_SliderHandle;
    QStyle* style = slider->style();
    const QRect handle = style->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider);
    if (handle.contains(at))
        return false;  // on the thumb: the slider's own drag takes over
    const QRect groove = style->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, slider);
    // The thumb's centre goes to the pressed point.
    const int span = groove.width() - handle.width();
    const int offset = at.x() - groove.x() - handle.width() / 2;
    slider->setValue(QStyle::sliderValueFromPosition(slider->minimum(), slider->maximum(), offset, span,
                                                     option.upsideDown));
    return true;
}

bool TransportView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ui_.jindu && event->type() == QEvent::MouseButtonPress) {
        const auto* press = static_cast<QMouseEvent*>(event);
        const bool moved = press->button() == Qt::LeftButton && moveToPress(press->position().toPoint());
        // Only the press seeks; dragging the thumb and letting it go do not.
        transport_.seek(ui_.jindu->value());
        // A press on the track is ours alone: the slider would step a page on from there.
        return moved;
    }
    return false;
}

}  // namespace tb::gui
