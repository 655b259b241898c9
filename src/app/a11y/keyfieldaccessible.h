#pragma once

#include <QAccessibleWidget>

namespace tb::a11y {

// Any QKeySequenceEdit: an editable text field by its name, whose description is the key
// combination it holds. Qt gives it no role and no value of its own.
class KeyFieldAccessible : public QAccessibleWidget {
public:
    explicit KeyFieldAccessible(QWidget* field);
    QString text(QAccessible::Text t) const override;
    QAccessible::State state() const override;
};

}  // namespace tb::a11y
