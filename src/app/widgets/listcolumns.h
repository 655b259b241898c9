#pragma once
// The lists of the client's pages: one look for all of them, and the columns of each as
// its model describes them (captions, widths, alignment, which column absorbs the rest).

#include <QString>

class QAbstractItemModel;
class QTreeView;
class QWidget;

namespace tb::gui {

class ListColumns {
public:
    // A list named `name` on `parent` with the client's look and an empty start model.
    // `severalRows` allows selecting more than one row.
    static QTreeView* makeList(QWidget* parent, const QString& name, bool severalRows);
    // Shows model in list and lays its columns out again: a catalogue, favourites or
    // download list model brings its columns; any other model keeps the columns the list
    // had. Columns past the visible ones, such as a row's data cell, are hidden.
    static void setModel(QTreeView* list, QAbstractItemModel* model);
    // Lays out the columns of a list already showing its model.
    static void apply(QTreeView* list);
};

}  // namespace tb::gui
