/*
 * Speaks a menu's title through an Announcer each time the menu opens. An application-wide event
 * filter catches the first Show of each QMenu and marks the menu with a dynamic property so it is
 * handled once. It speaks then, and it connects aboutToShow for every later opening.
 */
#include "app/a11y/menuvoice.h"

#include "app/a11y/announcer.h"

#include <QApplication>
#include <QEvent>
#include <QMenu>

namespace tb::a11y {

namespace {

const char kVoiced[] = "tb_voiced";

}  // namespace

MenuVoice::MenuVoice(Announcer& announcer, QObject* parent)
    : QObject(parent),
      announcer_(announcer) {
    qApp->installEventFilter(this);
}

MenuVoice::~MenuVoice() {
    qApp->removeEventFilter(this);
}

bool MenuVoice::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::Show)
        return false;
    auto* menu = qobject_cast<QMenu*>(watched);
    // Without the mark, every show would connect aboutToShow again, and the title would be said
    // once for each connection.
    if (!menu || menu->property(kVoiced).toBool())
        return false;
    menu->setProperty(kVoiced, true);
    // The first show is under way: said here, later shows by aboutToShow.
    const auto opened = [this, menu] {
        // Mnemonic ampersands are dropped, so "&File" is said as "File" plus the word for menu; an
        // untitled menu gets that word alone.
        const QString title = menu->title().remove(QChar('&'));
        announcer_.say(title.isEmpty() ? QStringLiteral("菜单") : title + QStringLiteral(" 菜单"));
    };
    opened();
    connect(menu, &QMenu::aboutToShow, this, opened);
    // The event is never consumed, so the menu shows as usual.
    return false;
}

}  // namespace tb::a11y
