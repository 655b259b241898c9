// The widgets that screen readers meet through their own interfaces: what each tells a
// screen reader, and that the keyboard works them as it does with the mouse.

#include "app/a11y/accessiblefactory.h"
#include "app/a11y/announcer.h"
#include "app/a11y/linklabel.h"
#include "app/a11y/menuvoice.h"
#include "app/a11y/passwordedit.h"
#include "app/a11y/sliders.h"

#include <gtest/gtest.h>
#include <QAccessible>
#include <QApplication>
#include <QHBoxLayout>
#include <QKeySequenceEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace tb::a11y {
namespace {

QAccessibleInterface* face(QObject* object) {
    return QAccessible::queryAccessibleInterface(object);
}

TEST(LinkLabel, IsOneTabStopSaidAsALinkThatEveryWayFollows) {
    QWidget window;
    auto* layout = new QHBoxLayout(&window);
    auto* before = new QPushButton(QStringLiteral("前"), &window);
    auto* link = new LinkLabel(QStringLiteral("A"), QStringLiteral("target-a"), &window);
    auto* after = new QPushButton(QStringLiteral("后"), &window);
    for (QWidget* w :
         {static_cast<QWidget*>(before), static_cast<QWidget*>(link), static_cast<QWidget*>(after)})
        layout->addWidget(w);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    QAccessibleInterface* iface = face(link);
    ASSERT_NE(iface, nullptr);
    EXPECT_EQ(iface->role(), QAccessible::Link);
    EXPECT_EQ(iface->text(QAccessible::Name), QStringLiteral("A"));
    EXPECT_TRUE(iface->state().focusable);

    // One stop: Tab from the button before lands on the link, the next Tab on the button after.
    before->setFocus();
    QTest::keyClick(before, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), link);
    QTest::keyClick(link, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), after);

    QSignalSpy followed(link, &QLabel::linkActivated);
    QTest::keyClick(link, Qt::Key_Return);
    QTest::keyClick(link, Qt::Key_Space);
    QTest::mouseClick(link, Qt::LeftButton);
    iface->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    ASSERT_EQ(followed.count(), 4);
    for (const QList<QVariant>& args : followed)
        EXPECT_EQ(args.at(0).toString(), QStringLiteral("target-a"));
    // Other keys do nothing.
    QTest::keyClick(link, Qt::Key_A);
    EXPECT_EQ(followed.count(), 4);
}

TEST(Announcer, IsAHiddenNotificationNamedByWhatItSaidLast) {
    QWidget window;
    auto* announcer = new Announcer(&window);
    window.show();
    QAccessibleInterface* iface = face(announcer);
    ASSERT_NE(iface, nullptr);
    EXPECT_EQ(iface->role(), QAccessible::Notification);
    // Never shown: were it, it would be read again each time its window shows.
    EXPECT_FALSE(announcer->isVisible());
    EXPECT_EQ(announcer->focusPolicy(), Qt::NoFocus);

    announcer->say(QStringLiteral("正在播放"));
    QTRY_COMPARE(iface->text(QAccessible::Name), QStringLiteral("正在播放"));
    announcer->say(QString());  // nothing to say leaves the last words
    QTest::qWait(300);
    EXPECT_EQ(iface->text(QAccessible::Name), QStringLiteral("正在播放"));
    // Said close together, texts go out as one: a screen reader would drop all but the last.
    announcer->say(QStringLiteral("正在播放"));
    announcer->say(QStringLiteral("无名氏-采一朵戴"));
    QTRY_COMPARE(iface->text(QAccessible::Name), QStringLiteral("正在播放，无名氏-采一朵戴"));
}

TEST(Sliders, VolumeIsReadInPercentAndTimeNotAsANumber) {
    PercentSlider volume;
    volume.setRange(0, 255);
    QAccessibleValueInterface* value = face(&volume)->valueInterface();
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->maximumValue().toInt(), 100);
    EXPECT_EQ(value->minimumValue().toInt(), 0);
    const struct {
        int raw;
        int percent;
    } cases[] = {{0, 0}, {128, 50}, {179, 70}, {250, 98}, {255, 100}};
    for (const auto& c : cases) {
        volume.setValue(c.raw);
        EXPECT_EQ(value->currentValue().toInt(), c.percent) << c.raw;
    }
    // A screen reader that sets the value sets it in percent too, within the range.
    value->setCurrentValue(50);
    EXPECT_EQ(volume.value(), 128);
    value->setCurrentValue(140);
    EXPECT_EQ(volume.value(), 255);

    TimeSlider position;
    position.setAccessibleDescription(QStringLiteral("01:23 / 04:56"));
    QAccessibleInterface* time = face(&position);
    EXPECT_EQ(time->role(), QAccessible::Slider);
    EXPECT_EQ(time->valueInterface(), nullptr);
    EXPECT_EQ(time->text(QAccessible::Description), QStringLiteral("01:23 / 04:56"));
}

TEST(PasswordEdit, IsAPasswordFieldThatTellsNothingTyped) {
    PasswordEdit field;
    field.setAccessibleName(QStringLiteral("密　码"));
    QTest::keyClicks(&field, QStringLiteral("demo123"));
    EXPECT_EQ(field.text(), QStringLiteral("demo123"));
    QAccessibleInterface* iface = face(&field);
    EXPECT_EQ(iface->role(), QAccessible::EditableText);
    EXPECT_TRUE(iface->state().passwordEdit);
    EXPECT_EQ(iface->text(QAccessible::Name), QStringLiteral("密　码"));
    // Without a text interface Qt sends no typed characters to screen readers.
    EXPECT_EQ(iface->textInterface(), nullptr);
}

TEST(KeyField, IsAnEditableFieldWhoseDescriptionIsItsKey) {
    installAccessibleFactory();
    QKeySequenceEdit field;
    field.setAccessibleName(QStringLiteral("老板键"));
    QAccessibleInterface* iface = face(&field);
    EXPECT_EQ(iface->role(), QAccessible::EditableText);
    EXPECT_TRUE(iface->state().editable);
    EXPECT_EQ(iface->text(QAccessible::Description), QStringLiteral("无"));
    field.setKeySequence(QKeySequence(QKeyCombination(Qt::ControlModifier, Qt::Key_M)));
    EXPECT_EQ(iface->text(QAccessible::Description),
              QKeySequence(QStringLiteral("Ctrl+M")).toString(QKeySequence::NativeText));
}

TEST(MenuVoice, SaysAMenuEachTimeItOpens) {
    QWidget window;
    auto* announcer = new Announcer(&window);
    MenuVoice voice(*announcer);
    window.show();

    QMenu menu;
    menu.addAction(QStringLiteral("立即&播放"));
    menu.addSeparator();
    menu.addAction(QStringLiteral("下载\tCtrl+D"));
    menu.popup(QPoint(10, 10));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
    QTRY_COMPARE(announcer->said(), QStringLiteral("菜单"));
    menu.hide();

    // Shown again, it is said again; a titled menu by its title.
    menu.setTitle(QStringLiteral("帮助(&H)"));
    menu.popup(QPoint(10, 10));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
    QTRY_COMPARE(announcer->said(), QStringLiteral("帮助(H) 菜单"));
    menu.hide();
}

}  // namespace
}  // namespace tb::a11y
