#pragma once
// A one-line label that shows as much of its text as fits and ends it with "…" when it is
// cut, instead of cutting a character in half. text() stays the whole text, which the
// tooltip and screen readers give.

#include <QLabel>

namespace tb::gui {

class ElidedLabel : public QLabel {
    Q_OBJECT
public:
    explicit ElidedLabel(const QString& text, QWidget* parent = nullptr);

    // The text as it is drawn at the label's width now.
    QString shownText() const;

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace tb::gui
