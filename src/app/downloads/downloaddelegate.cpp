/*
 * Fills each download row's style option just before Qt paints it. The base class fills the option
 * from the model first, and this method then adds three things taken from the row number and
 * `StateRole`: the stripe, the state picture in the icon column, and the text colour of a row in
 * transfer.
 */
#include "app/downloads/downloaddelegate.h"

#include "app/widgets/pictures.h"
#include "core/downloads/downloadlistmodel.h"

namespace tb::gui {
namespace {

const QColor kEvenRow(247, 245, 243);
const QColor kTransferText(217, 53, 94);

}  // namespace

DownloadDelegate::DownloadDelegate(QObject* parent)
    : QStyledItemDelegate(parent) {}

void DownloadDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    using downloads::DownloadListModel;
    // Row 0 counts as even, so the top row is the warm grey one and the stripes alternate from
    // there.
    option->backgroundBrush = index.row() % 2 == 0 ? kEvenRow : QColor(Qt::white);
    // The state is read once because both the icon and the text colour depend on it.
    const int state = index.data(DownloadListModel::StateRole).toInt();
    if (index.column() == DownloadListModel::IconColumn) {
        // The decoration flag is set by hand so the state picture is drawn even where the model
        // gives the icon column no decoration of its own.
        option->features |= QStyleOptionViewItem::HasDecoration;
        option->icon = Pictures::taskRow(state);
        option->decorationSize = QSize(16, 16);
        option->decorationAlignment = Qt::AlignCenter;
    }
    // A selected row keeps the highlight's own text colour, which stays readable on it.
    if (state == int(downloads::TaskState::Transferring))
        option->palette.setColor(QPalette::Text, kTransferText);
}

}  // namespace tb::gui
