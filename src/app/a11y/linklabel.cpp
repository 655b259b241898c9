#include "app/a11y/linklabel.h"

#include "app/a11y/accessiblefactory.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace tb::a11y {

// Made without a parent or text, then given both: a QLabel tells screen readers of its text
// while it is being made, and the interface made then would be a plain label's for good.
LinkLabel::LinkLabel(const QString& caption, const QString& target, QWidget* parent)
    : QLabel(nullptr),
      target_(target) {
    installAccessibleFactory();
    setTextFormat(Qt::PlainText);
    setText(caption);
    setAccessibleName(caption);
    QFont underlined = font();
    underlined.setUnderline(true);
    setFont(underlined);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setParent(parent);
}

void LinkLabel::follow() {
    emit linkActivated(target_);
}

void LinkLabel::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space: follow(); return;
    default: QLabel::keyPressEvent(event);
    }
}

void LinkLabel::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        follow();
        return;
    }
    QLabel::mouseReleaseEvent(event);
}

}  // namespace tb::a11y
