#pragma once
// Reordering a list's rows by dragging them within the list itself. The drag carries a
// token of this object only, so rows of another list or another program are refused.

#include <QObject>
#include <QPoint>
#include <QString>

#include <functional>

class QMimeData;
class QTreeView;

namespace tb::gui {

class RowDrag : public QObject {
    Q_OBJECT
public:
    // Watches `list`'s viewport; `dropped` gets the viewport point a row of this list was
    // dropped on (it may lie below the last row).
    RowDrag(QTreeView* list, const QString& mimeType, std::function<void(QPoint)> dropped);

    // What a drag of this list carries; the caller owns it until a drag takes it.
    QMimeData* dragData() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool isOwn(const QMimeData* data) const;

    QTreeView* list_;                      // the list whose rows move
    QString mimeType_;                     // the format of the token
    std::function<void(QPoint)> dropped_;  // runs on a drop of this list's rows
    QPoint pressedAt_;                     // where a drag may start
    bool pressed_ = false;                 // the left button is down on a row
};

}  // namespace tb::gui
