#pragma once
// Sliders whose value a screen reader says as the user needs it.

#include <QSlider>

namespace tb::a11y {

// A slider whose value screen readers read in percent of its range: a volume of 0-255 is
// said "70", not "179".
class PercentSlider : public QSlider {
    Q_OBJECT
public:
    explicit PercentSlider(QWidget* parent = nullptr);
};

// A slider of time that screen readers do not read as a number: its accessible description
// says the times, and the moves a user makes are announced by its owner. Without this, each
// tick of a playing song would be read out while the slider has the focus.
class TimeSlider : public QSlider {
    Q_OBJECT
public:
    explicit TimeSlider(QWidget* parent = nullptr);
};

}  // namespace tb::a11y
