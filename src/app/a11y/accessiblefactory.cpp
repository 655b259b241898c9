#include "app/a11y/accessiblefactory.h"

#include "app/a11y/announcer.h"
#include "app/a11y/linklabel.h"
#include "app/a11y/passwordedit.h"
#include "app/a11y/sliders.h"

#include <QKeySequenceEdit>
#include <QLineEdit>
#include <QSlider>
#include <algorithm>
#include <cmath>

namespace tb::a11y {

namespace {

QAccessibleInterface* makeInterface(const QString& className, QObject* object) {
    if (!object || !object->isWidgetType())
        return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    const auto is = [&className](const QMetaObject& meta) {
        return className == QLatin1String(meta.className());
    };
    if (is(LinkLabel::staticMetaObject))
        return new LinkAccessible(widget);
    if (is(Announcer::staticMetaObject))
        return new NotificationAccessible(widget);
    if (is(QKeySequenceEdit::staticMetaObject))
        return new KeyFieldAccessible(widget);
    if (is(PasswordEdit::staticMetaObject))
        return new PasswordAccessible(widget);
    if (is(PercentSlider::staticMetaObject))
        return new SliderAccessible(widget, true);
    if (is(TimeSlider::staticMetaObject))
        return new SliderAccessible(widget, false);
    return nullptr;
}

}  // namespace

void installAccessibleFactory() {
    static const bool installed = [] {
        QAccessible::installFactory(makeInterface);
        return true;
    }();
    Q_UNUSED(installed);
}

LinkAccessible::LinkAccessible(QWidget* link)
    : QAccessibleWidget(link, QAccessible::Link) {}

QString LinkAccessible::text(QAccessible::Text t) const {
    if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
        return static_cast<QLabel*>(widget())->text();
    return QAccessibleWidget::text(t);
}

QStringList LinkAccessible::actionNames() const {
    return {pressAction()};
}

void LinkAccessible::doAction(const QString& action) {
    if (action == pressAction())
        static_cast<LinkLabel*>(widget())->follow();
}

NotificationAccessible::NotificationAccessible(QWidget* announcer)
    : QAccessibleWidget(announcer, QAccessible::Notification) {}

QString NotificationAccessible::text(QAccessible::Text t) const {
    if (t == QAccessible::Name)
        return static_cast<Announcer*>(widget())->said();
    return {};
}

PasswordAccessible::PasswordAccessible(QWidget* field)
    : QAccessibleWidget(field, QAccessible::EditableText) {}

QAccessible::State PasswordAccessible::state() const {
    QAccessible::State state = QAccessibleWidget::state();
    state.passwordEdit = true;
    state.editable = true;
    state.readOnly = static_cast<const QLineEdit*>(widget())->isReadOnly();
    return state;
}

KeyFieldAccessible::KeyFieldAccessible(QWidget* field)
    : QAccessibleWidget(field, QAccessible::EditableText) {}

QString KeyFieldAccessible::text(QAccessible::Text t) const {
    if (t == QAccessible::Description) {
        const QKeySequence keys = static_cast<const QKeySequenceEdit*>(widget())->keySequence();
        return keys.isEmpty() ? QStringLiteral("无") : keys.toString(QKeySequence::NativeText);
    }
    return QAccessibleWidget::text(t);
}

QAccessible::State KeyFieldAccessible::state() const {
    QAccessible::State state = QAccessibleWidget::state();
    state.editable = true;  // a key pressed in it is taken
    return state;
}

SliderAccessible::SliderAccessible(QWidget* slider, bool hasValue)
    : QAccessibleWidget(slider, QAccessible::Slider),
      hasValue_(hasValue) {}

void* SliderAccessible::interface_cast(QAccessible::InterfaceType type) {
    if (type == QAccessible::ValueInterface)
        return hasValue_ ? static_cast<QAccessibleValueInterface*>(this) : nullptr;
    return QAccessibleWidget::interface_cast(type);
}

QVariant SliderAccessible::currentValue() const {
    const auto* slider = static_cast<const QSlider*>(widget());
    const int span = slider->maximum() - slider->minimum();
    if (span <= 0)
        return 0;
    return int(std::lround((slider->value() - slider->minimum()) * 100.0 / span));
}

void SliderAccessible::setCurrentValue(const QVariant& value) {
    auto* slider = static_cast<QSlider*>(widget());
    const double percent = std::clamp(value.toDouble(), 0.0, 100.0);
    const int span = slider->maximum() - slider->minimum();
    slider->setValue(slider->minimum() + int(std::lround(percent * span / 100.0)));
}

}  // namespace tb::a11y
