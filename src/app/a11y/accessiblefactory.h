#pragma once
// The accessible interfaces of this folder's widgets, and the factory that gives them out.

#include <QAccessibleWidget>

namespace tb::a11y {

// Lets Qt give this folder's widgets their interfaces; each widget calls it before it is
// made known to screen readers, and calls after the first do nothing.
void installAccessibleFactory();

// A LinkLabel: role link, named by its caption, with a press action that follows it.
class LinkAccessible : public QAccessibleWidget {
public:
    explicit LinkAccessible(QWidget* link);
    QString text(QAccessible::Text t) const override;
    QStringList actionNames() const override;
    void doAction(const QString& action) override;
};

// An Announcer: role notification, named by what it said last.
class NotificationAccessible : public QAccessibleWidget {
public:
    explicit NotificationAccessible(QWidget* announcer);
    QString text(QAccessible::Text t) const override;
};

// A PasswordEdit: a password field by its name, without the text interface through which
// Qt would tell each character typed.
class PasswordAccessible : public QAccessibleWidget {
public:
    explicit PasswordAccessible(QWidget* field);
    QAccessible::State state() const override;
};

// Any QKeySequenceEdit: an editable text field by its name, whose description is the key
// combination it holds. Qt gives it no role and no value of its own.
class KeyFieldAccessible : public QAccessibleWidget {
public:
    explicit KeyFieldAccessible(QWidget* field);
    QString text(QAccessible::Text t) const override;
    QAccessible::State state() const override;
};

// A PercentSlider (value in percent) or a TimeSlider (no value at all).
class SliderAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    SliderAccessible(QWidget* slider, bool hasValue);
    void* interface_cast(QAccessible::InterfaceType type) override;

    QVariant currentValue() const override;
    void setCurrentValue(const QVariant& value) override;
    QVariant maximumValue() const override { return 100; }
    QVariant minimumValue() const override { return 0; }
    QVariant minimumStepSize() const override { return 1; }

private:
    bool hasValue_;
};

}  // namespace tb::a11y
