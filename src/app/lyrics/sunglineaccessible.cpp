/*
 * Gives the mini lyrics window an accessible interface whose text is the line being sung. Qt asks
 * the installed factory for each object, and it answers only for widgets of the mini lyrics
 * window's class. The window's accessible description is the only state: announce writes the line
 * there and notifies readers, and the text interface reads it back.
 */
#include "app/lyrics/sunglineaccessible.h"

#include "app/lyrics/minilyricswindow.h"

#include <QAccessibleEvent>

namespace tb::gui {

namespace {

QAccessibleInterface* makeInterface(const QString& className, QObject* object) {
    // Any other class or object gets nullptr, so Qt looks further for an interface of its own.
    if (object && object->isWidgetType() &&
        className == QLatin1String(MiniLyricsWindow::staticMetaObject.className()))
        return new SungLineAccessible(static_cast<QWidget*>(object));
    return nullptr;
}

}  // namespace

SungLineAccessible::SungLineAccessible(QWidget* window)
    : QAccessibleWidget(window, QAccessible::Window) {}

void SungLineAccessible::installFactory() {
    // A function-local static runs this lambda once, so repeated calls register the factory only
    // once.
    static const bool installed = [] {
        QAccessible::installFactory(makeInterface);
        return true;
    }();
    Q_UNUSED(installed);
}

bool SungLineAccessible::announce(QWidget& window, const QString& line) {
    const QString before = window.accessibleDescription();
    if (before == line)
        return false;
    // Sends the description's own change event.
    window.setAccessibleDescription(line);
    if (QAccessible::isActive()) {
        // Offset 0 with the old and new text reports the whole line as replaced.
        QAccessibleTextUpdateEvent event(&window, 0, before, line);
        QAccessible::updateAccessibility(&event);
    }
    return true;
}

void* SungLineAccessible::interface_cast(QAccessible::InterfaceType type) {
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

QString SungLineAccessible::line() const {
    return widget()->accessibleDescription();
}

void SungLineAccessible::selection(int, int* start, int* end) const {
    *start = 0;
    *end = 0;
}

QString SungLineAccessible::text(int start, int end) const {
    return line().mid(start, end - start);
}

int SungLineAccessible::characterCount() const {
    return int(line().size());
}

QString SungLineAccessible::attributes(int offset, int* start, int* end) const {
    // One run without attributes over the whole line.
    Q_UNUSED(offset);
    *start = 0;
    *end = characterCount();
    return {};
}

}  // namespace tb::gui
