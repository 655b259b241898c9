#pragma once
// The downloads on screen: the list `download_lv` on the task model with its look, its context menu `download_pm`, its keys, double click and row dragging,
// and "打开歌曲所在目录". The commands themselves belong to `Downloads`; this view hands
// them the selected rows and selects what they hand back.

#include "core/favourites/favouritecommands.h"
#include "core/shell/weblinks.h"

#include <QList>
#include <QObject>
#include <QPoint>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

class QAction;
class QMenu;
class QMimeData;
class QTreeView;
class QWidget;

namespace tb::downloads {
class Downloads;
}
namespace tb::ports {
class Desktop;
class Prompts;
}  // namespace tb::ports

namespace tb::gui {

class RowDrag;

class DownloadsPage;

class DownloadsView : public QObject {
    Q_OBJECT
public:
    // `favouriteNames` gives `FavouriteNames`, `currentList` gives `CurrentList`, both read
    // each time the menu opens.
    DownloadsView(DownloadsPage& page, downloads::Downloads& downloads, ports::Prompts& prompts,
                  ports::Desktop& desktop, std::function<QStringList()> favouriteNames,
                  std::function<QString()> currentList, QObject* parent = nullptr);

    // Brings the downloads page to the front and shows the downloads status text.
    void showSection();

    // The context menu as it would open now: items enabled by the selected row's icon,
    // the favourites submenu rebuilt.
    void prepareMenu();
    // prepareMenu(), then pops the menu up at `globalPos`.
    void openMenu(QPoint globalPos);

    // The commands of the menu, the keys and the double click, on the selected rows.
    void startStop();
    void deleteSelected();
    void deleteFinished();
    void moveToTop();
    void moveToBottom();
    // A drop of the selected row onto row `target`; a drop where there is no row does nothing.
    void dropOnto(int target);
    void openFolder();

    QMenu* menu() const { return menu_; }
    QMenu* favouritesMenu() const { return favouritesMenu_; }
    QAction* startItem() const { return startItem_; }
    QAction* stopItem() const { return stopItem_; }

    // What a drag of this list carries (the drop takes the selected row).
    QMimeData* dragData() const;

signals:
    // Fires when the downloads page must come to the front of the list area.
    void pageRequested(QWidget* page);
    // Fires when the status line `statusl` must show `text`.
    void statusText(const QString& text);
    // Fires right before a message box: the mini lyrics window must close, so it cannot cover it.
    void messageDue();
    // Fires when "查看wma格式转换为mp3格式" asks for web page `linkCode` (20).
    void webPageRequested(shell::LinkCode linkCode);
    // Fires when an item of "选中已下载的歌曲收藏到" is chosen: add `rows` (top to bottom)
    // to the favourites list `listName`.
    void addToFavouritesRequested(const QString& listName,
                                  const std::vector<tb::favourites::DownloadedRow>& rows);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildMenu();
    // The selected rows, top to bottom.
    QList<int> selectedRows() const;
    // The first selected row, if any.
    std::optional<int> selectedRow() const;
    void select(int row);

    DownloadsPage& page_;
    QTreeView* list_;                              // `download_lv`
    downloads::Downloads& downloads_;              // the tasks and their commands
    ports::Prompts& prompts_;                      // the folder command's messages
    ports::Desktop& desktop_;                      // the file manager
    std::function<QStringList()> favouriteNames_;  // `FavouriteNames`
    std::function<QString()> currentList_;         // `CurrentList`
    QMenu* menu_ = nullptr;                        // `download_pm`
    QMenu* favouritesMenu_ = nullptr;              // `download_shoucang`
    QAction* startItem_ = nullptr;                 // `start_download`
    QAction* stopItem_ = nullptr;                  // `stop_download`
    RowDrag* rowDrag_ = nullptr;                   // reorders the rows by dragging
};

}  // namespace tb::gui
