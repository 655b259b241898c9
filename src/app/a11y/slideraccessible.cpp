/*
 * Exposes PercentSlider and TimeSlider as sliders. For a PercentSlider, the value interface maps
 * the slider's range onto 0-100. For a TimeSlider, interface_cast withholds the value interface,
 * so no number is read.
 */
#include "app/a11y/slideraccessible.h"

#include <QSlider>
#include <algorithm>
#include <cmath>

namespace tb::a11y {

SliderAccessible::SliderAccessible(QWidget* slider, bool hasValue)
    : QAccessibleWidget(slider, QAccessible::Slider),
      hasValue_(hasValue) {}

void* SliderAccessible::interface_cast(QAccessible::InterfaceType type) {
    if (type == QAccessible::ValueInterface)
        return hasValue_ ? static_cast<QAccessibleValueInterface*>(this) : nullptr;
    return QAccessibleWidget::interface_cast(type);
}

QVariant SliderAccessible::currentValue() const {
    const auto* slider = static_cast<const QSlider*>(widget());
    const int span = slider->maximum() - slider->minimum();
    // An empty or inverted range reads as 0 instead of dividing by zero.
    if (span <= 0)
        return 0;
    // A range of 0-255 with value 179: 179 * 100 / 255 = 70.2, rounded to 70.
    return int(std::lround((slider->value() - slider->minimum()) * 100.0 / span));
}

void SliderAccessible::setCurrentValue(const QVariant& value) {
    auto* slider = static_cast<QSlider*>(widget());
    // Requests outside 0-100 are clamped. 70 on a range of 0-255 sets 0 + lround(178.5) = 179.
    const double percent = std::clamp(value.toDouble(), 0.0, 100.0);
    const int span = slider->maximum() - slider->minimum();
    slider->setValue(slider->minimum() + int(std::lround(percent * span / 100.0)));
}

}  // namespace tb::a11y
