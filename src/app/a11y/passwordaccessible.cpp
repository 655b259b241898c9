/*
 * Reports a PasswordEdit as an editable password field. Read-only is taken from the QLineEdit each
 * time state is asked, so a later setReadOnly is reflected.
 */
#include "app/a11y/passwordaccessible.h"

#include <QLineEdit>

namespace tb::a11y {

PasswordAccessible::PasswordAccessible(QWidget* field)
    : QAccessibleWidget(field, QAccessible::EditableText) {}

QAccessible::State PasswordAccessible::state() const {
    QAccessible::State state = QAccessibleWidget::state();
    state.passwordEdit = true;
    state.editable = true;
    state.readOnly = static_cast<const QLineEdit*>(widget())->isReadOnly();
    return state;
}

}  // namespace tb::a11y
