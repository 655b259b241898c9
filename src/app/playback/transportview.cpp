#include "app/playback/transportview.h"

#include "app/playback/playpanel.h"
#include "core/playback/transport.h"

#include <QLabel>
#include <QMouseEvent>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QToolButton>

namespace tb::gui {

namespace {

const QString kShowLyrics = QStringLiteral("显示Mini歌词秀");
const QString kCloseLyrics = QStringLiteral("关闭Mini歌词秀");
// What a screen reader says once the lyrics switch has opened or closed the window.
const QString kLyricsShownWords = QStringLiteral("已显示Mini歌词秀");
const QString kLyricsClosedWords = QStringLiteral("已关闭Mini歌词秀");

// What a screen reader says of the volume slider: its place in percent of the whole.
QString volumeWords(int value, int maximum) {
    const int percent = maximum > 0 ? (value * 100 + maximum / 2) / maximum : 0;
    return QStringLiteral("音量 %1%").arg(percent);
}

// What a screen reader says of the position slider: the times as the labels show them.
QString positionWords(const QString& elapsed, const QString& total) {
    return elapsed + QStringLiteral(" / ") + total;
}

// `seconds` as the time labels write it, "mm:ss".
QString clock(int seconds) {
    return QStringLiteral("%1:%2").arg(seconds / 60, 2, 10, QChar('0')).arg(seconds % 60, 2, 10, QChar('0'));
}

}  // namespace

TransportView::TransportView(PlayPanel& panel, playback::Transport& transport, QObject* parent)
    : QObject(parent),
      panel_(panel),
      transport_(transport) {
    using playback::Transport;
    const std::pair<QToolButton*, void (Transport::*)()> commands[] = {
        {panel_.playButton, &Transport::play},
        {panel_.pauseButton, &Transport::pause},
        {panel_.stopButton, &Transport::stop},
        {panel_.nextButton, &Transport::next},
        {panel_.previousButton, &Transport::previous}};
    for (const auto& [button, run] : commands)
        connect(button, &QToolButton::clicked, &transport_, run);
    connect(panel_.muteButton, &QToolButton::clicked, &transport_, &Transport::toggleMute);
    connect(panel_.loopButton, &QToolButton::clicked, &transport_, &Transport::nextMode);
    // After the transport's own handler: the mode said is the new one.
    connect(panel_.loopButton, &QToolButton::clicked, this,
            [this] { emit announced(panel_.loopButton->toolTip()); });
    connect(panel_.lyricsButton, &QToolButton::clicked, this, &TransportView::switchLyrics);

    connect(&transport_, &Transport::playStateText, this, [this](const QString& text) {
        if (text != panel_.playState->text() && !text.isEmpty())
            emit announced(text);
        panel_.playState->setText(text);
    });
    connect(&transport_, &Transport::modeShown, this, &TransportView::showMode);
    // The mute button is a toggle: its checked state is what a screen reader says.
    panel_.muteButton->setCheckable(true);
    connect(&transport_, &Transport::muteChanged, this, [this](bool muted) {
        panel_.muteButton->setIcon(panel_.muteIcon(muted));
        panel_.muteButton->setChecked(muted);
    });
    connect(&transport_, &Transport::positionChanged, this, &TransportView::showPosition);
    // The tray follows the song itself, not the position ticks: they sleep while the main
    // window is in the tray, which is when its tooltip is all there is to see.
    connect(&panel_, &PlayPanel::nowPlayingShown, this, &TransportView::trayHintChanged);
    connect(&panel_, &PlayPanel::nowPlayingShown, this, &TransportView::announced);

    showMode(transport_.loopMode(), transport_.modeHint(), transport_.modeStatus());
    panel_.muteButton->setIcon(panel_.muteIcon(transport_.muted()));
    panel_.muteButton->setChecked(transport_.muted());

    // A start value other than 0 is a change, and so sets the volume again.
    connect(panel_.volume, &QSlider::valueChanged, &transport_, &Transport::setVolume);
    // A volume set from elsewhere (the media player interface) moves the slider too.
    connect(&transport_, &Transport::volumeChanged, panel_.volume, &QSlider::setValue);
    // Screen readers say the sliders' values in words; the numbers alone mean nothing.
    connect(panel_.volume, &QSlider::valueChanged, this, [this](int value) {
        panel_.volume->setAccessibleDescription(volumeWords(value, panel_.volume->maximum()));
    });
    panel_.volume->setAccessibleDescription(volumeWords(panel_.volume->value(), panel_.volume->maximum()));
    panel_.position->setAccessibleDescription(positionWords(panel_.elapsed->text(), panel_.total->text()));
    panel_.volume->setValue(transport_.startVolume());

    panel_.position->installEventFilter(this);
}

void TransportView::showMode(playback::PlayMode image, const QString& hint, const QString& status) {
    panel_.loopButton->setIcon(panel_.loopIcon(image));
    panel_.loopButton->setToolTip(hint);
    emit modeStatusChanged(status);
}

void TransportView::showPosition(int lengthSeconds, int positionSeconds, const QString& elapsed,
                                 const QString& total) {
    // Ten ticks a second mostly bring nothing new: only what changed is touched, so an
    // idle tick neither lays out nor repaints anything.
    if (panel_.position->maximum() != lengthSeconds)
        panel_.position->setMaximum(lengthSeconds);
    if (panel_.position->value() != positionSeconds)
        panel_.position->setValue(positionSeconds);
    if (panel_.elapsed->text() != elapsed)
        panel_.elapsed->setText(elapsed);
    // The player has no length once stopped or between items; the label is never blank.
    const QString shownTotal = total.isEmpty() ? QStringLiteral("00:00") : total;
    if (panel_.total->text() != shownTotal)
        panel_.total->setText(shownTotal);
    const QString words = positionWords(panel_.elapsed->text(), shownTotal);
    if (panel_.position->accessibleDescription() != words)
        panel_.position->setAccessibleDescription(words);
}

void TransportView::switchLyrics() {
    const bool show = panel_.lyricsButton->text() == kShowLyrics;
    panel_.lyricsButton->setText(show ? kCloseLyrics : kShowLyrics);
    transport_.setLyricsShown(show);
    emit miniLyricsRequested(show);
    emit announced(show ? kLyricsShownWords : kLyricsClosedWords);
}

void TransportView::lyricsWindowClosed() {
    panel_.lyricsButton->setText(kShowLyrics);
    transport_.setLyricsShown(false);
}

void TransportView::announcePosition() {
    emit announced(positionWords(clock(panel_.position->value()), panel_.total->text()));
}

bool TransportView::moveToPress(const QPoint& at) {
    QSlider* slider = panel_.position;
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
    if (watched == panel_.position && event->type() == QEvent::KeyPress) {
        // The slider's own keys move the thumb; a step by keyboard seeks at once, as a
        // press on the track does.
        const int before = panel_.position->value();
        static_cast<QObject*>(panel_.position)->event(event);
        if (panel_.position->value() != before) {
            transport_.seek(panel_.position->value());
            announcePosition();
        }
        return true;
    }
    if (watched == panel_.position && event->type() == QEvent::MouseButtonPress) {
        const auto* press = static_cast<QMouseEvent*>(event);
        const bool moved = press->button() == Qt::LeftButton && moveToPress(press->position().toPoint());
        // Only the press seeks; dragging the thumb and letting it go do not.
        transport_.seek(panel_.position->value());
        announcePosition();
        // A press on the track is ours alone: the slider would step a page on from there.
        return moved;
    }
    return false;
}

}  // namespace tb::gui
