/*
 * Registers with Qt one factory of accessible interfaces. It matches the class name Qt asks about
 * against this folder's widget classes and QKeySequenceEdit and makes the matching interface. For
 * any other class it returns null, and Qt then uses its own interfaces. The factory is registered
 * on the first call only.
 */
#include "app/a11y/accessiblefactory.h"

#include "app/a11y/announcer.h"
#include "app/a11y/keyfieldaccessible.h"
#include "app/a11y/linkaccessible.h"
#include "app/a11y/linklabel.h"
#include "app/a11y/notificationaccessible.h"
#include "app/a11y/passwordaccessible.h"
#include "app/a11y/passwordedit.h"
#include "app/a11y/slideraccessible.h"
#include "app/a11y/sliders.h"

#include <QKeySequenceEdit>

namespace tb::a11y {

namespace {

// Non-widgets are refused before the static_cast to QWidget, which every interface here wraps.
QAccessibleInterface* makeInterface(const QString& className, QObject* object) {
    if (!object || !object->isWidgetType())
        return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    const auto is = [&className](const QMetaObject& meta) {
        return className == QLatin1String(meta.className());
    };
    // Matching is by exact class name, one class per test, checked in this order.
    if (is(LinkLabel::staticMetaObject))
        return new LinkAccessible(widget);
    if (is(Announcer::staticMetaObject))
        return new NotificationAccessible(widget);
    if (is(QKeySequenceEdit::staticMetaObject))
        return new KeyFieldAccessible(widget);
    if (is(PasswordEdit::staticMetaObject))
        return new PasswordAccessible(widget);
    // PercentSlider and TimeSlider share one interface class; the flag decides whether it offers a
    // value.
    if (is(PercentSlider::staticMetaObject))
        return new SliderAccessible(widget, true);
    if (is(TimeSlider::staticMetaObject))
        return new SliderAccessible(widget, false);
    return nullptr;
}

}  // namespace

void installAccessibleFactory() {
    // A function-local static is initialised once even when several threads call at the same time,
    // so installFactory runs exactly once and later calls only read the flag.
    static const bool installed = [] {
        QAccessible::installFactory(makeInterface);
        return true;
    }();
    Q_UNUSED(installed);
}

}  // namespace tb::a11y
