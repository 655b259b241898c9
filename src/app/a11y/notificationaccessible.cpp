/*
 * Gives an Announcer the notification role. Its name is the text it sent out last, and every other
 * text is empty.
 */
#include "app/a11y/notificationaccessible.h"

#include "app/a11y/announcer.h"

namespace tb::a11y {

NotificationAccessible::NotificationAccessible(QWidget* announcer)
    : QAccessibleWidget(announcer, QAccessible::Notification) {}

QString NotificationAccessible::text(QAccessible::Text t) const {
    if (t == QAccessible::Name)
        return static_cast<Announcer*>(widget())->said();
    return {};
}

}  // namespace tb::a11y
