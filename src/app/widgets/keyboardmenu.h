#pragma once
// The menu key and Shift+F10 open a list's context menu on its current row, as a right
// click on that row does, so every list command works without a mouse.

#include <QObject>

class QTreeView;

namespace tb::gui {

class KeyboardMenu : public QObject {
    Q_OBJECT
public:
    // Watches `list` for the keys; the list owns the watcher. Lists whose context menu
    // policy is not Qt::CustomContextMenu are left alone.
    static void install(QTreeView* list);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit KeyboardMenu(QTreeView* list);
    // Selects the current row when it is not, and asks for the menu at its middle.
    void openAtCurrentRow();

    QTreeView* list_;  // the list watched
};

}  // namespace tb::gui
