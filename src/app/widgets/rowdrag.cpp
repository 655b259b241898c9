/*
 * Lets rows be dragged and dropped within the same list. An event filter on the viewport turns a
 * left press on a row, followed by enough movement, into a QDrag. It accepts a drop only when the
 * drag data carries this object's token, and passes the drop point to the callback.
 */
#include "app/widgets/rowdrag.h"

#include <QApplication>
#include <QDrag>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QTreeView>

namespace tb::gui {

RowDrag::RowDrag(QTreeView* list, const QString& mimeType, std::function<void(QPoint)> dropped)
    : QObject(list),
      list_(list),
      mimeType_(mimeType),
      dropped_(std::move(dropped)) {
    // Drops are enabled on the view and on its viewport, since the drag events arrive at the
    // viewport the filter watches.
    list_->setAcceptDrops(true);
    list_->viewport()->setAcceptDrops(true);
    list_->viewport()->installEventFilter(this);
}

QMimeData* RowDrag::dragData() const {
    auto* data = new QMimeData;
    // The token is this object's address as decimal text, so another RowDrag in this process
    // writes a different value.
    data->setData(mimeType_, QByteArray::number(quintptr(this)));
    return data;
}

bool RowDrag::isOwn(const QMimeData* data) const {
    return data && data->data(mimeType_) == QByteArray::number(quintptr(this));
}

bool RowDrag::eventFilter(QObject* watched, QEvent* event) {
    if (watched != list_->viewport())
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // A drag may start only from a left press on an existing row; a press below the last row
        // starts nothing.
        pressed_ = mouse->button() == Qt::LeftButton && list_->indexAt(mouse->position().toPoint()).isValid();
        pressedAt_ = mouse->position().toPoint();
        return false;
    }
    case QEvent::MouseButtonRelease: pressed_ = false; return false;
    case QEvent::MouseMove: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (!pressed_ || !(mouse->buttons() & Qt::LeftButton) ||
            (mouse->position().toPoint() - pressedAt_).manhattanLength() < QApplication::startDragDistance())
            return false;
        // Cleared before exec, which runs its own loop until the drop ends, so no stale press is
        // left behind.
        pressed_ = false;
        auto* drag = new QDrag(list_);
        drag->setMimeData(dragData());
        drag->exec(Qt::MoveAction);
        return true;
    }
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* drag = static_cast<QDragMoveEvent*>(event);
        if (isOwn(drag->mimeData()))
            drag->acceptProposedAction();
        else
            drag->ignore();
        // Every drag event is consumed, so the view's own drop handling never runs.
        return true;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        if (!isOwn(drop->mimeData())) {
            drop->ignore();
            return true;
        }
        drop->acceptProposedAction();
        dropped_(drop->position().toPoint());
        return true;
    }
    default: return false;
    }
}

}  // namespace tb::gui
