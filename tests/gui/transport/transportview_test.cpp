// The play panel's widgets driven as a user drives them.

#include "app/playback/transportview.h"
#include "core/playback/playstate.h"
#include "panel.h"

#include <QLabel>
#include <QSlider>
#include <QToolButton>

#include <QMouseEvent>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>

#include <gtest/gtest.h>

namespace tb::gui {
namespace {

using test::waitUntil;

// Where the thumb of `slider` stands now.
QPoint thumbCentre(QSlider* slider) {
    // The handle rectangle is computed from this option, so every field the style reads is copied
    // from the slider's present state. The handle's place follows from sliderPosition within
    // minimum to maximum.
    QStyleOptionSlider option;
    option.initFrom(slider);
    option.orientation = slider->orientation();
    option.minimum = slider->minimum();
    option.maximum = slider->maximum();
    option.sliderPosition = slider->sliderPosition();
    option.sliderValue = slider->value();
    option.subControls = QStyle::SC_SliderHandle;
    return slider->style()
        ->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider)
        .center();
}

void sendMouse(QWidget* widget, QEvent::Type type, const QPoint& at, Qt::MouseButtons buttons) {
    // A move carries no button of its own; only the held buttons go in `buttons`. A press or
    // release names the left button.
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, at, widget->mapToGlobal(at), button, buttons, Qt::NoModifier);
    // sendEvent delivers the event synchronously, so the slider has handled it by the time the
    // caller checks its value.
    QApplication::sendEvent(widget, &event);
}

class TransportViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The left channel is 0x8000 and the right 0x40FF. Building the view reads this, takes the
        // larger channel's high byte, 0x80, and sets 0x8000 on both channels once, as
        // MuteLyricsSwitchAndVolumeSlider checks.
        panel.volume.current = {0x8000, 0x40FF};
        view = std::make_unique<TransportView>(*panel.playPanel, panel.transport);
        // As the program does: the frame's panes follow the view.
        panel.modePane.setText(panel.transport.modeStatus());
        QObject::connect(view.get(), &TransportView::modeStatusChanged, &panel.modePane, &QLabel::setText);
        QObject::connect(view.get(), &TransportView::trayHintChanged,
                         [this](const QString& hint) { panel.trayHint = hint; });
        panel.window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel.window));
    }

    test::Panel panel;
    std::unique_ptr<TransportView> view;
};

TEST_F(TransportViewTest, APressOnThePositionSliderSeeksAndADragDoesNot) {
    PlayPanel& ui = *panel.playPanel;
    panel.store.rows().appendRow(
        {{"长", "歌手", "专辑", "本地硬盘"}, "0000000" + panel.wav("long.wav", 10), 0});
    panel.transport.next();
    // Pausing keeps the player's position still, so each seek below is measured against a player
    // that does not move on its own.
    ASSERT_TRUE(waitUntil([&] { return panel.player.playState() == playback::PlayState::Playing; }));
    panel.transport.pause();
    // The slider's maximum and the total label are in whole seconds: the 10-second file gives 10
    // and "00:10".
    ASSERT_TRUE(waitUntil([&] { return ui.position->maximum() == 10 && ui.total->text() == "00:10"; }));
    EXPECT_EQ(panel.trayHint, "歌手-长");
    EXPECT_EQ(ui.playState->text(), "暂停播放");

    // A press on the track: the thumb jumps there, then the player seeks to it.
    const QPoint track(ui.position->width() * 3 / 4, ui.position->height() / 2);
    // A press at three quarters of the width lands near 7.5 on the 0 to 10 range. The 6 to 9
    // window leaves room for the groove margins and handle width the style uses.
    QTest::mousePress(ui.position, Qt::LeftButton, {}, track);
    const int pressed = ui.position->value();
    EXPECT_GE(pressed, 6);
    EXPECT_LE(pressed, 9);
    // The player reaches the pressed value while the button is still down, before the release.
    ASSERT_TRUE(waitUntil([&] { return std::abs(panel.player.currentPosition() - pressed) < 0.2; }))
        << panel.player.currentPosition();
    QTest::mouseRelease(ui.position, Qt::LeftButton, {}, track);

    // Dragging the thumb elsewhere and letting go moves the slider, not the player.
    const QPoint thumb = thumbCentre(ui.position);
    // This press lands on the thumb itself, so it starts a drag rather than a jump.
    sendMouse(ui.position, QEvent::MouseButtonPress, thumb, Qt::LeftButton);
    const QPoint left(ui.position->width() / 5, thumb.y());
    // A fifth of the width is about 2 on the 0 to 10 range, hence under 4.
    sendMouse(ui.position, QEvent::MouseMove, left, Qt::LeftButton);
    EXPECT_LT(ui.position->value(), 4);
    sendMouse(ui.position, QEvent::MouseButtonRelease, left, Qt::NoButton);
    // The wait lets the position timer run after the release, so the check below sees the thumb
    // after the timer has reset it.
    QTest::qWait(400);
    EXPECT_NEAR(panel.player.currentPosition(), pressed, 0.2);
    // The timer has put the thumb back where the player stands.
    EXPECT_EQ(ui.position->value(), int(panel.player.currentPosition()));

    // Stopped, the player knows no length: the total time shows zero, never nothing.
    panel.transport.stop();
    ASSERT_TRUE(waitUntil([&] { return panel.player.playState() == playback::PlayState::Stopped; }));
    // The wait lets a tick refresh the labels after the stop.
    QTest::qWait(300);
    EXPECT_EQ(ui.total->text(), "00:00");
}

TEST_F(TransportViewTest, TicksThatBringNothingNewTouchNothing) {
    PlayPanel& ui = *panel.playPanel;
    panel.store.rows().appendRow(
        {{"长", "歌手", "专辑", "本地硬盘"}, "0000000" + panel.wav("long.wav", 10), 0});
    panel.transport.next();
    ASSERT_TRUE(waitUntil([&] { return panel.player.playState() == playback::PlayState::Playing; }));
    panel.transport.pause();
    ASSERT_TRUE(waitUntil([&] { return ui.total->text() == "00:10" && panel.trayHint == "歌手-长"; }));

    // Paused, the ticks go on: the tray hears nothing more and the labels are not set again.
    int hints = 0;
    // Connected after the first hint arrived, so only hints sent from here on are counted.
    QObject::connect(view.get(), &TransportView::trayHintChanged, [&] { ++hints; });
    int elapsedRepaints = 0;
    // Counts Paint events on the widget it filters, and returns false so that each event still
    // reaches the label.
    struct PaintCounter : QObject {
        int* count;
        explicit PaintCounter(int* c)
            : count(c) {}
        bool eventFilter(QObject*, QEvent* event) override {
            *count += event->type() == QEvent::Paint;
            return false;
        }
    } counter(&elapsedRepaints);
    // The wait lets paints pending from the pause finish first, so only repaints caused by ticks
    // are counted.
    QTest::qWait(200);
    ui.elapsed->installEventFilter(&counter);
    QTest::qWait(500);
    EXPECT_EQ(hints, 0);
    EXPECT_EQ(elapsedRepaints, 0);

    // A new item brings a new hint at the next tick.
    panel.store.rows().appendRow(
        {{"短", "歌手", "专辑", "本地硬盘"}, "0000000" + panel.wav("short.wav", 10), 0});
    panel.transport.next();
    ASSERT_TRUE(waitUntil([&] { return panel.trayHint == "歌手-短"; }));
    // Exactly one hint is sent for the new item, not one per tick.
    EXPECT_EQ(hints, 1);
    panel.transport.stop();
}

TEST_F(TransportViewTest, TheModeButtonCyclesItsPictureHintAndStatus) {
    PlayPanel& ui = *panel.playPanel;
    EXPECT_EQ(ui.loopButton->toolTip(), "循环当前收藏夹");
    // Before any click, the mode pane holds the text SetUp copied from modeStatus(), which differs
    // from the button's tooltip.
    EXPECT_EQ(panel.modePane.text(), "循环状态");
    struct Step {
        playback::PlayMode mode;
        QString text;
    };
    // Each click moves one step along LoopList, ShuffleList, RepeatOne and back to LoopList. Three
    // clicks therefore end where the button began.
    const Step steps[] = {{playback::PlayMode::ShuffleList, "随机当前收藏夹"},
                          {playback::PlayMode::RepeatOne, "单曲循环"},
                          {playback::PlayMode::LoopList, "循环当前收藏夹"}};
    for (const Step& step : steps) {
        QTest::mouseClick(ui.loopButton, Qt::LeftButton);
        // Icons are compared by cacheKey, so the button must carry the very icon loopIcon returns
        // for the mode, not one that merely looks alike.
        EXPECT_EQ(ui.loopButton->icon().cacheKey(), ui.loopIcon(step.mode).cacheKey())
            << static_cast<int>(step.mode);
        EXPECT_EQ(ui.loopButton->toolTip(), step.text);
        EXPECT_EQ(panel.modePane.text(), step.text);
        // Of the three modes, only RepeatOne turns on the player's own loop.
        EXPECT_EQ(panel.player.loop(), step.mode == playback::PlayMode::RepeatOne);
    }
}

TEST_F(TransportViewTest, MuteLyricsSwitchAndVolumeSlider) {
    PlayPanel& ui = *panel.playPanel;
    // The larger channel's high byte, set again on both channels.
    EXPECT_EQ(ui.volume->value(), 0x80);
    // The only volume set so far is the one made when the view was built.
    ASSERT_EQ(panel.volume.sets.size(), 1u);
    EXPECT_EQ(panel.volume.sets[0].left, 0x8000);
    EXPECT_EQ(panel.volume.sets[0].right, 0x8000);
    ui.volume->setValue(255);
    // The slider value goes into the high byte: 255 * 256 = 65280.
    EXPECT_EQ(panel.volume.current.right, 65280);

    // The sound-on icon is kept so that the second click can be shown to bring back that same
    // icon.
    const qint64 soundOn = ui.muteButton->icon().cacheKey();
    EXPECT_EQ(soundOn, ui.muteIcon(false).cacheKey());
    QTest::mouseClick(ui.muteButton, Qt::LeftButton);
    EXPECT_TRUE(panel.player.mute());
    EXPECT_EQ(ui.muteButton->icon().cacheKey(), ui.muteIcon(true).cacheKey());
    QTest::mouseClick(ui.muteButton, Qt::LeftButton);
    EXPECT_FALSE(panel.player.mute());
    EXPECT_EQ(ui.muteButton->icon().cacheKey(), soundOn);

    // The spy records the boolean each request carries, in order: true to show, false to hide.
    QSignalSpy requests(view.get(), &TransportView::miniLyricsRequested);
    QTest::mouseClick(ui.lyricsButton, Qt::LeftButton);
    EXPECT_EQ(ui.lyricsButton->text(), "关闭Mini歌词秀");
    EXPECT_TRUE(panel.transport.lyricsShown());
    QTest::mouseClick(ui.lyricsButton, Qt::LeftButton);
    EXPECT_EQ(ui.lyricsButton->text(), "显示Mini歌词秀");
    EXPECT_FALSE(panel.transport.lyricsShown());
    ASSERT_EQ(requests.size(), 2);
    EXPECT_TRUE(requests[0][0].toBool());
    EXPECT_FALSE(requests[1][0].toBool());

    QTest::mouseClick(ui.lyricsButton, Qt::LeftButton);
    // Closing the lyrics window from outside resets the button text and the transport's state
    // without another click, and is not recorded as a request.
    view->lyricsWindowClosed();
    EXPECT_EQ(ui.lyricsButton->text(), "显示Mini歌词秀");
    EXPECT_FALSE(panel.transport.lyricsShown());
}

TEST_F(TransportViewTest, SliderKeysSeekAndSetTheVolumeAndTheirWordsFollow) {
    PlayPanel& ui = *panel.playPanel;
    panel.store.rows().appendRow(
        {{"长", "歌手", "专辑", "本地硬盘"}, "0000000" + panel.wav("keys.wav", 10), 0});
    panel.transport.next();
    ASSERT_TRUE(waitUntil([&] { return panel.player.playState() == playback::PlayState::Playing; }));
    panel.transport.pause();
    ASSERT_TRUE(waitUntil([&] { return ui.position->maximum() == 10 && ui.total->text() == "00:10"; }));
    // The description reads "elapsed / total", in the same text the two labels show.
    EXPECT_EQ(ui.position->accessibleDescription(), ui.elapsed->text() + " / 00:10");

    // A step by key seeks at once to where the thumb went, where a drag would not.
    const struct {
        Qt::Key key;
        int step;  // from the thumb's place; Home goes to 0
    } seeks[] = {{Qt::Key_Home, 0}, {Qt::Key_Right, 1}, {Qt::Key_Right, 1}, {Qt::Key_Left, -1}};
    for (const auto& key : seeks) {
        const int before = ui.position->value();
        const int expected = key.key == Qt::Key_Home ? 0 : before + key.step;
        SCOPED_TRACE(expected);
        QTest::keyClick(ui.position, key.key);
        EXPECT_EQ(ui.position->value(), expected);
        // Unlike the drag in the first test, each key step moves the player to the new value while
        // it is still paused.
        ASSERT_TRUE(waitUntil([&] { return std::abs(panel.player.currentPosition() - expected) < 0.2; }))
            << panel.player.currentPosition();
        // The words are the times the labels show.
        EXPECT_TRUE(waitUntil([&] {
            return ui.position->accessibleDescription() == ui.elapsed->text() + " / 00:10" &&
                   std::abs(ui.elapsed->text().mid(3).toInt() - expected) <= 1;
        })) << ui.position->accessibleDescription().toStdString();
    }

    const struct {
        Qt::Key key;
        int value;
        const char* words;
    } volumes[] = {{Qt::Key_End, 255, "音量 100%"},
                   // A key's step changes the percentage said.
                   {Qt::Key_Left, 250, "音量 98%"},
                   {Qt::Key_Home, 0, "音量 0%"},
                   {Qt::Key_PageUp, 25, "音量 10%"}};
    // PageUp from 0 moves 25, and 25 / 255, about 9.8, is said as 10%.
    for (const auto& step : volumes) {
        SCOPED_TRACE(step.words);
        QTest::keyClick(ui.volume, step.key);
        EXPECT_EQ(ui.volume->value(), step.value);
        EXPECT_EQ(panel.volume.current.right, step.value * 256);
        EXPECT_EQ(ui.volume->accessibleDescription(), QString::fromUtf8(step.words));
    }
}

}  // namespace
}  // namespace tb::gui
