#pragma once
// A link as a keyboard and a screen reader meet it: one Tab stop, said as a link with its
// caption, followed by Enter, Space, a click or the screen reader's own press. A rich-text
// QLabel link takes two Tab stops (the label, then the link inside it) and is said as a
// label, so a blind user could not tell it from plain text.

#include <QLabel>
#include <QString>

namespace tb::a11y {

class LinkLabel : public QLabel {
    Q_OBJECT
public:
    // A link reading `caption` that, followed, fires linkActivated(`target`).
    LinkLabel(const QString& caption, const QString& target, QWidget* parent = nullptr);

    // What following the link fires with.
    QString target() const { return target_; }
    // Follows the link, as Enter or a click does.
    void follow();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QString target_;
};

}  // namespace tb::a11y
