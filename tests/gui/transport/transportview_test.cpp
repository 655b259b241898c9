// The play panel's widgets driven as a user drives them.

#include "app/playback/transportview.h"
#include "core/playback/playstate.h"
#include "panel.h"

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
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, at, widget->mapToGlobal(at), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

class TransportViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        panel.volume.current = {0x8000, 0x40FF};
        view = std::make_unique<TransportView>(panel.ui, panel.transport);
        panel.window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel.window));
    }

    test::Panel panel;
    std::unique_ptr<TransportView> view;
};

TEST_F(TransportViewTest, APressOnThePositionSliderSeeksAndADragDoesNot) {
    auto& ui = panel.ui;
    panel.store.rows().appendRow(
        {{"长", "歌手", "专辑", "本地硬盘"}, "0000000" + panel.wav("long.wav", 10), 0});
    panel.transport.next();
    ASSERT_TRUE(waitUntil([&] { return panel.player.playState() == playback::Playing; }));
    panel.transport.pause();
    ASSERT_TRUE(waitUntil([&] { return ui.jindu->maximum() == 10 && ui.zong->text() == "00:10"; }));
    EXPECT_EQ(ui.tray->toolTip(), "歌手-长");
    EXPECT_EQ(ui.zhuangtai->text(), "暂停播放");

    // A press on the track: the thumb jumps there, then the player seeks to it.
    const QPoint track(ui.jindu->width() * 3 / 4, ui.jindu->height() / 2);
    QTest::mousePress(ui.jindu, Qt::LeftButton, {}, track);
    const int pressed = ui.jindu->value();
    EXPECT_GE(pressed, 6);
    EXPECT_LE(pressed, 9);
    ASSERT_TRUE(waitUntil([&] { return std::abs(panel.player.currentPosition() - pressed) < 0.2; }))
        << panel.player.currentPosition();
    QTest::mouseRelease(ui.jindu, Qt::LeftButton, {}, track);

    // Dragging the thumb elsewhere and letting go moves the slider, not the player.
    const QPoint thumb = thumbCentre(ui.jindu);
    sendMouse(ui.jindu, QEvent::MouseButtonPress, thumb, Qt::LeftButton);
    const QPoint left(ui.jindu->width() / 5, thumb.y());
    sendMouse(ui.jindu, QEvent::MouseMove, left, Qt::LeftButton);
    EXPECT_LT(ui.jindu->value(), 4);
    sendMouse(ui.jindu, QEvent::MouseButtonRelease, left, Qt::NoButton);
    QTest::qWait(400);
    EXPECT_NEAR(panel.player.currentPosition(), pressed, 0.2);
    // The timer has put the thumb back where the player stands.
    EXPECT_EQ(ui.jindu->value(), int(panel.player.currentPosition()));
}

TEST_F(TransportViewTest, TheModeButtonCyclesItsPictureHintAndStatus) {
    auto& ui = panel.ui;
    EXPECT_EQ(ui.xunhuan_b->toolTip(), "循环当前收藏夹");
    EXPECT_EQ(ui.sp2->text(), "循环状态");
    struct Step {
        int mode;
        QString text;
    };
    const Step steps[] = {{9, "随机当前收藏夹"}, {10, "单曲循环"}, {8, "循环当前收藏夹"}};
    for (const Step& step : steps) {
        QTest::mouseClick(ui.xunhuan_b, Qt::LeftButton);
        EXPECT_EQ(ui.xunhuan_b->icon().cacheKey(), ui.loopIcon(step.mode).cacheKey()) << step.mode;
        EXPECT_EQ(ui.xunhuan_b->toolTip(), step.text);
        EXPECT_EQ(ui.sp2->text(), step.text);
        EXPECT_EQ(panel.player.loop(), step.mode == 10);
    }
}

TEST_F(TransportViewTest, MuteLyricsSwitchAndVolumeSlider) {
    auto& ui = panel.ui;
    // The larger channel's high byte, set again on both channels.
    EXPECT_EQ(ui.vol->value(), 0x80);
    ASSERT_EQ(panel.volume.sets.size(), 1u);
    EXPECT_EQ(panel.volume.sets[0].left, 0x8000);
    EXPECT_EQ(panel.volume.sets[0].right, 0x8000);
    ui.vol->setValue(255);
    EXPECT_EQ(panel.volume.current.right, 65280);

    const qint64 soundOn = ui.mute_b->icon().cacheKey();
    EXPECT_EQ(soundOn, ui.muteIcon(false).cacheKey());
    QTest::mouseClick(ui.mute_b, Qt::LeftButton);
    EXPECT_TRUE(panel.player.mute());
    EXPECT_EQ(ui.mute_b->icon().cacheKey(), ui.muteIcon(true).cacheKey());
    QTest::mouseClick(ui.mute_b, Qt::LeftButton);
    EXPECT_FALSE(panel.player.mute());
    EXPECT_EQ(ui.mute_b->icon().cacheKey(), soundOn);

    QSignalSpy requests(view.get(), &TransportView::miniLyricsRequested);
    QTest::mouseClick(ui.geci_button, Qt::LeftButton);
    EXPECT_EQ(ui.geci_button->text(), "关闭Mini歌词秀");
    EXPECT_TRUE(panel.state.lyricsShown);
    QTest::mouseClick(ui.geci_button, Qt::LeftButton);
    EXPECT_EQ(ui.geci_button->text(), "显示Mini歌词秀");
    EXPECT_FALSE(panel.state.lyricsShown);
    ASSERT_EQ(requests.size(), 2);
    EXPECT_TRUE(requests[0][0].toBool());
    EXPECT_FALSE(requests[1][0].toBool());

    QTest::mouseClick(ui.geci_button, Qt::LeftButton);
    view->lyricsWindowClosed();
    EXPECT_EQ(ui.geci_button->text(), "显示Mini歌词秀");
    EXPECT_FALSE(panel.state.lyricsShown);
}

TEST_F(TransportViewTest, TrayItemsRunTheTransport) {
    auto& rows = panel.store.rows();
    for (int i = 0; i < 2; ++i)
        rows.appendRow({{QString::number(i), "s", "a", "本地硬盘"},
                        "0000000" + panel.wav("t" + std::to_string(i) + ".wav", 3),
                        0});
    panel.ui.tray_next->trigger();
    EXPECT_EQ(rows.row(0).icon, 1);
    ASSERT_TRUE(waitUntil([&] { return panel.ui.zhuangtai->text() == "正在播放"; }));
    panel.ui.tray_pause->trigger();
    ASSERT_TRUE(waitUntil([&] { return panel.ui.zhuangtai->text() == "暂停播放"; }));
    panel.ui.tray_play->trigger();
    ASSERT_TRUE(waitUntil([&] { return panel.ui.zhuangtai->text() == "正在播放"; }));
    panel.ui.tray_stop->trigger();
    EXPECT_EQ(panel.ui.zhuangtai->text(), "停止播放");
    panel.ui.tray_prev->trigger();
    EXPECT_EQ(rows.row(1).icon, 1);
    EXPECT_EQ(panel.player.url(), rows.row(1).entry.mid(7));
}

}  // namespace
}  // namespace tb::gui
