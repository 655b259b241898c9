#include "app/widgets/listpage.h"

#include "app/widgets/listcolumns.h"

#include <QTreeView>
#include <QVBoxLayout>

namespace tb::gui {

ListPage::ListPage(const QString& name, const QString& caption, const QString& listName, bool severalRows,
                   QWidget* parent)
    : QWidget(parent) {
    setObjectName(name);
    // The sheet's caption, as its tab would have shown it.
    setWindowTitle(caption);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    list_ = ListColumns::makeList(this, listName, severalRows);
    // Screen readers name the list by its sheet.
    list_->setAccessibleName(caption);
    layout->addWidget(list_);
}

}  // namespace tb::gui
