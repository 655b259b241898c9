#pragma once

#include <QAccessibleWidget>

namespace tb::a11y {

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
