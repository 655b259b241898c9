/*
 * Presents a LinkLabel as a link with a single press action that calls follow, the same path that
 * Enter, Space and a click take.
 */
#include "app/a11y/linkaccessible.h"

#include "app/a11y/linklabel.h"

namespace tb::a11y {

LinkAccessible::LinkAccessible(QWidget* link)
    : QAccessibleWidget(link, QAccessible::Link) {}

QString LinkAccessible::text(QAccessible::Text t) const {
    // An explicit accessible name wins; only without one is the caption read.
    if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
        return static_cast<QLabel*>(widget())->text();
    return QAccessibleWidget::text(t);
}

QStringList LinkAccessible::actionNames() const {
    return {pressAction()};
}

void LinkAccessible::doAction(const QString& action) {
    // Any other action name is ignored.
    if (action == pressAction())
        static_cast<LinkLabel*>(widget())->follow();
}

}  // namespace tb::a11y
