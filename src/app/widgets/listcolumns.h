#pragma once
// The lists of the client's pages: one look for all of them, and the columns of each
// (captions, widths, alignment, which column absorbs the rest), found by the list's name.

#include <QString>

class QAbstractItemModel;
class QTreeView;
class QWidget;

namespace tb::gui {

class ListColumns {
public:
    // A list named `name` on `parent` with the client's look and a start model of its
    // header captions and no rows. `severalRows` allows selecting more than one row.
    static QTreeView* makeList(QWidget* parent, const QString& name, bool severalRows);
    // Shows model in list and lays its columns out again (captions come from the
    // model; widths and the absorbing column from the list's name). Columns past the
    // visible ones, such as a row's data cell, are hidden.
    static void setModel(QTreeView* list, QAbstractItemModel* model);
    // Lays out the columns of a list already showing its model.
    static void apply(QTreeView* list);
};

}  // namespace tb::gui
