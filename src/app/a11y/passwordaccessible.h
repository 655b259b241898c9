#pragma once

#include <QAccessibleWidget>

namespace tb::a11y {

// A PasswordEdit: a password field by its name, without the text interface through which
// Qt would tell each character typed.
class PasswordAccessible : public QAccessibleWidget {
public:
    explicit PasswordAccessible(QWidget* field);
    QAccessible::State state() const override;
};

}  // namespace tb::a11y
