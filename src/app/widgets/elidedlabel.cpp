/*
 * Paints the label itself, so its text is cut to the contents width at every paint while QLabel
 * keeps the whole text.
 */
#include "app/widgets/elidedlabel.h"

#include <QPainter>
#include <QStyle>

namespace tb::gui {

ElidedLabel::ElidedLabel(const QString& text, QWidget* parent)
    : QLabel(text, parent) {
    setTextFormat(Qt::PlainText);
}

QString ElidedLabel::shownText() const {
    return fontMetrics().elidedText(text(), Qt::ElideRight, contentsRect().width());
}

void ElidedLabel::paintEvent(QPaintEvent* event) {
    // Only the frame is drawn here; QLabel's own text painting is skipped so the full text never
    // shows.
    QFrame::paintEvent(event);
    QPainter painter(this);
    style()->drawItemText(&painter, contentsRect(), int(alignment()) | Qt::TextSingleLine, palette(),
                          isEnabled(), shownText(), foregroundRole());
}

}  // namespace tb::gui
