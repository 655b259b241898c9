#include "app/a11y/sliders.h"

#include "app/a11y/accessiblefactory.h"

namespace tb::a11y {

// Both are made without a parent first, like LinkLabel: their interface must be their own.
PercentSlider::PercentSlider(QWidget* parent)
    : QSlider(Qt::Horizontal, nullptr) {
    installAccessibleFactory();
    setParent(parent);
}

TimeSlider::TimeSlider(QWidget* parent)
    : QSlider(Qt::Horizontal, nullptr) {
    installAccessibleFactory();
    setParent(parent);
}

}  // namespace tb::a11y
