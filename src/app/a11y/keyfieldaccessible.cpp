/*
 * Describes a QKeySequenceEdit to screen readers as editable text whose description is the key
 * combination it holds, computed anew each time it is asked.
 */
#include "app/a11y/keyfieldaccessible.h"

#include <QKeySequenceEdit>

namespace tb::a11y {

KeyFieldAccessible::KeyFieldAccessible(QWidget* field)
    : QAccessibleWidget(field, QAccessible::EditableText) {}

QString KeyFieldAccessible::text(QAccessible::Text t) const {
    if (t == QAccessible::Description) {
        const QKeySequence keys = static_cast<const QKeySequenceEdit*>(widget())->keySequence();
        // An empty sequence is described by a fixed word instead of an empty string; otherwise the
        // keys are spelled in the platform's native form.
        return keys.isEmpty() ? QStringLiteral("无") : keys.toString(QKeySequence::NativeText);
    }
    // The name and every other text come from the widget as usual.
    return QAccessibleWidget::text(t);
}

QAccessible::State KeyFieldAccessible::state() const {
    QAccessible::State state = QAccessibleWidget::state();
    state.editable = true;  // a key pressed in it is taken
    return state;
}

}  // namespace tb::a11y
