#pragma once
// One page of the list area that shows a single list: a catalogue section, the
// favourites or the downloads.

#include <QWidget>

class QTreeView;

namespace tb::gui {

class ListPage : public QWidget {
    Q_OBJECT
public:
    // A page named `name` (its form name, e.g. "mts2") with `caption` as its title, holding
    // the list named `listName`; `severalRows` allows selecting more than one row.
    ListPage(const QString& name, const QString& caption, const QString& listName, bool severalRows,
             QWidget* parent = nullptr);

    // The page's list.
    QTreeView* list() const { return list_; }

private:
    QTreeView* list_ = nullptr;  // fills the page
};

}  // namespace tb::gui
