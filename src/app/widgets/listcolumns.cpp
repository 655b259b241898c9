#include "app/widgets/listcolumns.h"

#include "app/widgets/keyboardmenu.h"
#include "core/catalogue/cataloguelistmodel.h"
#include "core/downloads/downloadlistmodel.h"

#include <QEvent>
#include <QHeaderView>
#include <QStandardItemModel>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTreeView>

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

namespace tb::gui {
namespace {

using shell::ColumnFit;
using shell::ListColumn;
using Columns = std::vector<ListColumn>;

// The columns a model of ours describes; none for any other model.
std::optional<Columns> columnsOf(const QAbstractItemModel* model) {
    if (const auto* list = qobject_cast<const catalogue::CatalogueListModel*>(model))
        return list->columns();
    if (qobject_cast<const downloads::DownloadListModel*>(model))
        return downloads::DownloadListModel::columns();
    return std::nullopt;
}

// The width `column` needs in `list` as it is styled now: its usual text in a cell and its
// caption in the header, each with the margins the style draws around it.
int neededWidth(QTreeView* list, int index, const ListColumn& column) {
    int width = column.width;
    if (!column.usual.isEmpty()) {
        QStyleOptionViewItem cell;
        cell.initFrom(list);
        cell.font = list->font();
        cell.fontMetrics = QFontMetrics(cell.font);
        cell.features = QStyleOptionViewItem::HasDisplay;
        cell.text = column.usual;
        cell.displayAlignment = column.alignment;
        cell.decorationSize = list->iconSize();
        width = std::max(
            width, list->style()->sizeFromContents(QStyle::CT_ItemViewItem, &cell, QSize(), list).width());
    }
    if (!column.caption.isEmpty() && column.fit != ColumnFit::Fixed)
        width = std::max(width, list->header()->sectionSizeHint(index));
    return width;
}

// The columns of a list, kept from the last model of ours it showed, and laid out again
// when the font or style of the list or its header changes (a skin may bring either).
class Refit : public QObject {
public:
    explicit Refit(QTreeView* list)
        : QObject(list),
          list_(list) {
        setObjectName(QStringLiteral("tonebrookListColumns"));
        list->installEventFilter(this);
        list->header()->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
            ListColumns::apply(list_);
        return false;
    }
    Columns columns;  // what the list lays out

private:
    QTreeView* list_;  // the list whose columns are laid out
};

Refit* refitOf(QTreeView* list) {
    if (auto* refit =
            list->findChild<Refit*>(QStringLiteral("tonebrookListColumns"), Qt::FindDirectChildrenOnly))
        return refit;
    return new Refit(list);
}

}  // namespace

QTreeView* ListColumns::makeList(QWidget* parent, const QString& name, bool severalRows) {
    auto* list = new QTreeView(parent);
    list->setObjectName(name);
    list->setRootIsDecorated(false);
    list->setItemsExpandable(false);
    list->setUniformRowHeights(true);
    list->setAllColumnsShowFocus(true);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setSelectionMode(severalRows ? QAbstractItemView::ExtendedSelection
                                       : QAbstractItemView::SingleSelection);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setIconSize(QSize(16, 16));
    list->setTextElideMode(Qt::ElideRight);
    // Rows are striped from the first one: even rows warm grey, odd rows white.
    list->setAlternatingRowColors(true);
    QPalette palette = list->palette();
    palette.setColor(QPalette::Base, QColor(247, 245, 243));
    palette.setColor(QPalette::AlternateBase, QColor(255, 255, 255));
    list->setPalette(palette);

    QHeaderView* header = list->header();
    header->setSectionsMovable(false);
    header->setSectionsClickable(false);
    header->setHighlightSections(false);
    header->setStretchLastSection(false);
    header->setMinimumSectionSize(20);

    // No columns until the list's model comes.
    list->setModel(new QStandardItemModel(0, 0, list));
    refitOf(list);
    KeyboardMenu::install(list);
    return list;
}

void ListColumns::setModel(QTreeView* list, QAbstractItemModel* model) {
    Refit* refit = refitOf(list);
    // Another model keeps the columns the list had.
    if (auto columns = columnsOf(model))
        refit->columns = std::move(*columns);
    list->setModel(model);
    apply(list);
}

void ListColumns::apply(QTreeView* list) {
    const Columns& columns = refitOf(list)->columns;
    QHeaderView* header = list->header();
    const int count = header->count();
    for (int i = 0; i < count; ++i) {
        if (size_t(i) >= columns.size()) {
            // The row's data cell: kept in the model, never shown.
            list->setColumnHidden(i, true);
            continue;
        }
        list->setColumnHidden(i, false);
        const ListColumn& column = columns[size_t(i)];
        header->resizeSection(i, neededWidth(list, i, column));
        switch (column.fit) {
        case ColumnFit::Fixed: header->setSectionResizeMode(i, QHeaderView::Fixed); break;
        case ColumnFit::Interactive: header->setSectionResizeMode(i, QHeaderView::Interactive); break;
        case ColumnFit::Absorb:
            // Takes whatever width the other columns leave.
            header->setSectionResizeMode(i, QHeaderView::Stretch);
            break;
        }
    }
}

}  // namespace tb::gui
