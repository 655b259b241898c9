#include "app/playback/playpanel.h"

#include "app/a11y/sliders.h"
#include "app/widgets/elidedlabel.h"
#include "app/widgets/pictures.h"
#include "app/widgets/plaintooltip.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>
#include <QToolButton>
#include <algorithm>

namespace tb::gui {
namespace {

QLabel* label(QWidget* parent, const QString& name, const QString& text) {
    auto* result = new QLabel(text, parent);
    result->setObjectName(name);
    return result;
}

QToolButton* pictureButton(QWidget* parent, const QString& name, const QIcon& icon, const QString& hint,
                           const QString& spoken) {
    auto* button = new QToolButton(parent);
    // A picture says nothing to a screen reader: the command's name does.
    button->setAccessibleName(spoken);
    button->setObjectName(name);
    button->setIcon(icon);
    button->setIconSize(QSize(22, 22));
    button->setFixedSize(26, 26);
    button->setAutoRaise(true);
    // Reached by Tab, so every command works without a mouse; a click leaves the focus where it was.
    button->setFocusPolicy(Qt::TabFocus);
    button->setToolTip(hint);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

// The widest texts the play-state label shows: it is as wide as they are, so a change of
// state never moves the labels and the slider beside it.
const QString kWidestStates[] = {QStringLiteral("正在重连（30秒后）"), QStringLiteral("播放状态"),
                                 QStringLiteral("未知错误")};

}  // namespace

PlayPanel::PlayPanel(QWidget* parent)
    : QFrame(parent) {
    setObjectName(QStringLiteral("playp"));
    muteIcons_[0] = Pictures::mute(false);
    muteIcons_[1] = Pictures::mute(true);
    for (const playback::PlayModeInfo& mode : playback::playModes())
        loopIcons_.emplace_back(mode.mode, Pictures::loop(mode.icon));

    setFixedHeight(30);
    // The panel's picture for when no skin paints one.
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setBrush(QPalette::Window, QBrush(Pictures::panelBackground(30)));
    setPalette(palette);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(6, 2, 6, 2);
    row->setSpacing(3);

    previousButton = pictureButton(this, "prev_b", Pictures::previous(), "播放当前收藏夹上一首", "上一首");
    playButton = pictureButton(this, "play_b", Pictures::play(), "播放", "播放");
    pauseButton = pictureButton(this, "pause_b", Pictures::pause(), "暂停", "暂停");
    stopButton = pictureButton(this, "stop_b", Pictures::stop(), "停止", "停止");
    nextButton = pictureButton(this, "next_b", Pictures::next(), "播放当前收藏夹下一首", "下一首");
    for (QToolButton* button : {previousButton, playButton, pauseButton, stopButton, nextButton})
        row->addWidget(button);
    row->addSpacing(6);

    playState = label(this, "zhuangtai", "播放状态");
    // As wide as its widest text, whatever the skin's font: "正在重连（30秒后）" must not
    // hide under the now-playing label, and a shorter one must not move what follows.
    fitPlayState();
    playState->installEventFilter(this);
    row->addWidget(playState);

    nowPlaying = new ElidedLabel(QStringLiteral("曲目信息..."), this);
    nowPlaying->setObjectName(QStringLiteral("qumuxinxi"));
    nowPlaying->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    nowPlaying->setMinimumWidth(90);
    row->addWidget(nowPlaying, 4);

    elapsed = label(this, "yi", "00:00");
    elapsed->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    elapsed->setFixedWidth(36);
    row->addWidget(elapsed);

    // Said by its times, not its number of seconds, and silent as it follows the song.
    position = new a11y::TimeSlider(this);
    position->setObjectName(QStringLiteral("jindu"));
    position->setRange(0, 255);
    position->setFocusPolicy(Qt::TabFocus);
    position->setAccessibleName(QStringLiteral("播放进度"));
    position->setMinimumWidth(80);
    row->addWidget(position, 5);

    total = label(this, "zong", "00:00");
    total->setFixedWidth(36);
    row->addWidget(total);
    row->addSpacing(4);

    muteButton = pictureButton(this, "mute_b", muteIcons_[0], "静音", "静音");
    row->addWidget(muteButton);
    // Said in percent, not 0-255.
    volume = new a11y::PercentSlider(this);
    volume->setObjectName(QStringLiteral("vol"));
    volume->setRange(0, 255);
    // A key's step is 2%: a step of 1 in 255 would not change the percentage said.
    volume->setSingleStep(5);
    volume->setPageStep(25);
    volume->setFixedWidth(72);
    volume->setFocusPolicy(Qt::TabFocus);
    volume->setAccessibleName(QStringLiteral("音量"));
    row->addWidget(volume);

    loopButton = pictureButton(this, "xunhuan_b", loopIcon(playback::PlayMode::LoopList), "循环当前收藏夹",
                               "播放模式");
    row->addWidget(loopButton);

    lyricsButton = new QToolButton(this);
    lyricsButton->setObjectName(QStringLiteral("geci_button"));
    lyricsButton->setText(QStringLiteral("显示Mini歌词秀"));
    lyricsButton->setAutoRaise(true);
    lyricsButton->setFocusPolicy(Qt::TabFocus);
    lyricsButton->setCursor(Qt::PointingHandCursor);
    row->addWidget(lyricsButton);
}

void PlayPanel::fitPlayState() {
    int widest = 0;
    for (const QString& text : kWidestStates)
        widest = std::max(widest, playState->fontMetrics().horizontalAdvance(text));
    const QMargins margins = playState->contentsMargins();
    playState->setFixedWidth(widest + margins.left() + margins.right() + 2 * playState->margin() + 2);
}

bool PlayPanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == playState && (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange))
        fitPlayState();
    return QFrame::eventFilter(watched, event);
}

QIcon PlayPanel::loopIcon(playback::PlayMode mode) const {
    for (const auto& [shown, icon] : loopIcons_)
        if (shown == mode)
            return icon;
    return {};
}

void PlayPanel::showNowPlaying(const QString& text) {
    // Singer and title come from the server: a huge one would be laid out whole.
    const QString shown = text.left(kMaxNowPlayingChars);
    if (shown == nowPlaying->text())
        return;
    nowPlaying->setText(shown);
    nowPlaying->setToolTip(plainToolTip(shown));
    emit nowPlayingShown(shown);
}

}  // namespace tb::gui
