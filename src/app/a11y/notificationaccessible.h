#pragma once

#include <QAccessibleWidget>

namespace tb::a11y {

// An Announcer: role notification, named by what it said last.
class NotificationAccessible : public QAccessibleWidget {
public:
    explicit NotificationAccessible(QWidget* announcer);
    QString text(QAccessible::Text t) const override;
};

}  // namespace tb::a11y
