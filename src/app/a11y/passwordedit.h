#pragma once
// A password field that a screen reader does not spell out. Qt 6.4 tells screen readers
// each character typed into a password field as it is, and Orca reads it aloud; this field
// is said as a password field by its name, and what is typed in it is not told at all.

#include <QLineEdit>

namespace tb::a11y {

class PasswordEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit PasswordEdit(QWidget* parent = nullptr);
};

}  // namespace tb::a11y
