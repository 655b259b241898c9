#include "app/a11y/announcer.h"

#include "app/a11y/accessiblefactory.h"

#include <QAccessible>
#include <QTimer>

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
    gather_ = new QTimer(this);
    gather_->setSingleShot(true);
    gather_->setInterval(150);
    connect(gather_, &QTimer::timeout, this, &Announcer::flush);
}

void Announcer::say(const QString& text) {
    if (text.isEmpty())
        return;
    pending_ << text;
    if (!gather_->isActive())
        gather_->start();
}

void Announcer::flush() {
    if (pending_.isEmpty())
        return;
    said_ = pending_.join(QStringLiteral("，"));
    pending_.clear();
    if (!QAccessible::isActive())
        return;
    QAccessibleEvent event(this, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&event);
}

}  // namespace tb::a11y
