/*
 * Paints catalogue rows by adjusting each row's style option before the base delegate draws it:
 * every row gets a stripe, column 0 gets the song icon when the model is a CatalogueListModel with
 * an icon column, and a row whose IconRole is 1 takes the now-playing text colour if the delegate
 * was built with markText.
 */
#include "app/catalogue/rowdelegate.h"

#include "app/widgets/pictures.h"
#include "core/catalogue/cataloguelistmodel.h"

namespace tb::gui {
namespace {

const QColor kEvenRow(247, 245, 243);
const QColor kPlayingText(217, 53, 94);

}  // namespace

RowDelegate::RowDelegate(bool markText, QObject* parent)
    : QStyledItemDelegate(parent),
      markText_(markText) {}

void RowDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    option->backgroundBrush = index.row() % 2 == 0 ? kEvenRow : QColor(Qt::white);
    const QVariant icon = index.data(catalogue::CatalogueListModel::IconRole);
    // Only a value of 1 counts as marked; a missing icon value converts to 0 and stays unmarked.
    const bool marked = icon.toInt() == 1;
    const auto* model = qobject_cast<const catalogue::CatalogueListModel*>(index.model());
    if (index.column() == 0 && model && model->hasIconColumn()) {
        option->features |= QStyleOptionViewItem::HasDecoration;
        option->icon = Pictures::songRow(marked);
        option->decorationSize = QSize(16, 16);
        option->decorationAlignment = Qt::AlignCenter;
    }
    // A selected row keeps the highlight's own text colour, which stays readable on it.
    if (markText_ && marked)
        option->palette.setColor(QPalette::Text, kPlayingText);
}

}  // namespace tb::gui
