#include "app/a11y/passwordedit.h"

#include "app/a11y/accessiblefactory.h"

namespace tb::a11y {

// Made without a parent first, like LinkLabel: its interface must be its own.
PasswordEdit::PasswordEdit(QWidget* parent)
    : QLineEdit(nullptr) {
    installAccessibleFactory();
    setEchoMode(QLineEdit::Password);
    setParent(parent);
}

}  // namespace tb::a11y
