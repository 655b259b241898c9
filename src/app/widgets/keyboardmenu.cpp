#include "app/widgets/keyboardmenu.h"

#include <QContextMenuEvent>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QTreeView>

namespace tb::gui {

void KeyboardMenu::install(QTreeView* list) {
    list->installEventFilter(new KeyboardMenu(list));
}

KeyboardMenu::KeyboardMenu(QTreeView* list)
    : QObject(list),
      list_(list) {}

bool KeyboardMenu::eventFilter(QObject*, QEvent* event) {
    if (list_->contextMenuPolicy() != Qt::CustomContextMenu)
        return false;
    // The X11 platform sends a menu event at the mouse pointer along with the menu key;
    // the key's own press opens the menu, at the current row.
    if (event->type() == QEvent::ContextMenu)
        return static_cast<QContextMenuEvent*>(event)->reason() == QContextMenuEvent::Keyboard;
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    const bool menuKey = (key->key() == Qt::Key_Menu && key->modifiers() == Qt::NoModifier) ||
                         (key->key() == Qt::Key_F10 && key->modifiers() == Qt::ShiftModifier);
    if (!menuKey)
        return false;
    openAtCurrentRow();
    return true;
}

void KeyboardMenu::openAtCurrentRow() {
    QPoint at(0, 0);
    const QModelIndex current = list_->currentIndex();
    if (current.isValid()) {
        // The menu's commands work on the selection, as after a right click on the row.
        QItemSelectionModel* selection = list_->selectionModel();
        if (selection && !selection->isRowSelected(current.row(), current.parent()))
            selection->select(current, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        list_->scrollTo(current);
        at = list_->visualRect(current).center();
    }
    emit list_->customContextMenuRequested(at);
}

}  // namespace tb::gui
