#include "app/a11y/announcer.h"

#include "app/a11y/accessiblefactory.h"

#include <QAccessible>

namespace tb::a11y {

// Made without a parent first, like LinkLabel: its interface must be the notification's.
Announcer::Announcer(QWidget* parent)
    : QWidget(nullptr) {
    installAccessibleFactory();
    setObjectName(QStringLiteral("announcer"));
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setParent(parent);
    // Never shown: shown, it would be said again (or said empty) each time its window
    // shows. Screen readers take the event alone.
    hide();
}

void Announcer::say(const QString& text) {
    if (text.isEmpty())
        return;
    said_ = text;
    if (!QAccessible::isActive())
        return;
    QAccessibleEvent event(this, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&event);
}

}  // namespace tb::a11y
