/*
 * Binds the download task list widget to the `Downloads` model, and turns its context menu, keys,
 * double click and drags into calls on `Downloads`. Each command reads the selection through
 * `selectedRows`, sorted top to bottom, and passes row numbers on. Where `Downloads` hands back a
 * new row index (negative for none), `select` reselects that row and scrolls to it. The menu's
 * start/stop enabling and its favourites submenu are refreshed only in `prepareMenu`, so that must
 * run before the menu shows; `openMenu` does both.
 */
#include "app/downloads/downloadsview.h"

#include "app/downloads/downloaddelegate.h"
#include "app/downloads/downloadspage.h"
#include "app/widgets/listcolumns.h"
#include "app/widgets/rowdrag.h"
#include "core/downloads/downloads.h"
#include "core/downloads/menustate.h"
#include "core/downloads/openfolder.h"
#include "core/ports/desktop.h"
#include "core/ports/prompts.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QTreeView>
#include <QUrl>

#include <algorithm>

namespace tb::gui {
namespace {

using downloads::DownloadListModel;

// A dragged row names its list, so only rows of this list itself are taken.
const QString kRowMimeType = QStringLiteral("application/x-tonebrook-download-row");
const QString kToolTip = QStringLiteral("右键下载管理!!");

}  // namespace

DownloadsView::DownloadsView(DownloadsPage& page, downloads::Downloads& downloads, ports::Prompts& prompts,
                             ports::Desktop& desktop, std::function<QStringList()> favouriteNames,
                             std::function<QString()> currentList, QObject* parent)
    : QObject(parent),
      page_(page),
      list_(page.list()),
      downloads_(downloads),
      prompts_(prompts),
      desktop_(desktop),
      favouriteNames_(std::move(favouriteNames)),
      currentList_(std::move(currentList)) {
    ListColumns::setModel(list_, &downloads_.list());
    // The delegate is parented to the list, so it is deleted with it.
    list_->setItemDelegate(new DownloadDelegate(list_));
    // The name column stretches: on every resize it takes exactly what the others leave,
    // the scroll bar already counted, so no fixed allowance is needed for it.
    list_->setToolTip(kToolTip);
    // Read by a screen reader instead of the mouse hint.
    list_->setAccessibleDescription(QStringLiteral("菜单键下载管理"));
    // With a custom policy the list emits `customContextMenuRequested` with a viewport position,
    // which the connection below maps to the screen.
    list_->setContextMenuPolicy(Qt::CustomContextMenu);
    // The filter catches Delete and Return/Enter before the tree view handles them.
    list_->installEventFilter(this);
    rowDrag_ = new RowDrag(list_, kRowMimeType, [this](QPoint at) {
        // `indexAt` gives an invalid index below the last row, so a drop on empty space moves
        // nothing.
        if (const QModelIndex target = list_->indexAt(at); target.isValid())
            dropOnto(target.row());
    });
    // The menu is built once. Only the start/stop enabling and the favourites submenu change
    // later, in `prepareMenu`.
    buildMenu();

    connect(list_, &QWidget::customContextMenuRequested, this,
            [this](QPoint at) { openMenu(list_->viewport()->mapToGlobal(at)); });
    // The double click acts on the first selected row, not necessarily on the clicked index.
    connect(list_, &QAbstractItemView::doubleClicked, this, [this] { startStop(); });
    connect(&downloads_, &downloads::Downloads::statusShown, this, &DownloadsView::statusText);
}

void DownloadsView::buildMenu() {
    menu_ = new QMenu(list_);
    menu_->setObjectName(QStringLiteral("download_pm"));
    // Each item gets an object name and a member command. The action is returned so that the start
    // and stop items can be kept for enabling.
    auto item = [this](const char* name, const QString& caption, void (DownloadsView::*command)()) {
        QAction* action = menu_->addAction(caption);
        action->setObjectName(QString::fromLatin1(name));
        connect(action, &QAction::triggered, this, command);
        return action;
    };
    // Separators carry object names too, so every menu entry can be found by name.
    auto separator = [this](const char* name) {
        menu_->addSeparator()->setObjectName(QString::fromLatin1(name));
    };
    startItem_ = item("start_download", QStringLiteral("开始下载"), &DownloadsView::startStop);
    stopItem_ = item("stop_download", QStringLiteral("停止下载"), &DownloadsView::startStop);
    separator("N16");
    favouritesMenu_ = menu_->addMenu(QStringLiteral("选中已下载的歌曲收藏到"));
    favouritesMenu_->setObjectName(QStringLiteral("download_shoucang"));
    // The submenu and the action that opens it both carry `download_shoucang`.
    favouritesMenu_->menuAction()->setObjectName(QStringLiteral("download_shoucang"));
    separator("N52");
    item("del_download", QStringLiteral("删除选定任务"), &DownloadsView::deleteSelected);
    item("del_havedownload", QStringLiteral("删除已完成任务"), &DownloadsView::deleteFinished);
    separator("N55");
    item("N38", QStringLiteral("上移歌曲到顶部"), &DownloadsView::moveToTop);
    item("N41", QStringLiteral("下移歌曲到底部"), &DownloadsView::moveToBottom);
    separator("N62");
    item("open_download", QStringLiteral("打开歌曲所在目录"), &DownloadsView::openFolder);
    // This item does not go through `item` because it emits a link code rather than calling a
    // member command.
    QAction* page = menu_->addAction(QStringLiteral("查看wma格式转换为mp3格式"));
    page->setObjectName(QStringLiteral("wmamp31"));
    connect(page, &QAction::triggered, this, [this] { emit webPageRequested(shell::LinkCode::WmaToMp3); });
}

void DownloadsView::showSection() {
    emit pageRequested(&page_);
    emit statusText(downloads_.statusText());
}

void DownloadsView::prepareMenu() {
    // With no selection the state stays empty, and `startStopItems` is asked with no state.
    std::optional<downloads::TaskState> state;
    if (const auto row = selectedRow())
        state = downloads_.list().task(*row).state;
    // When `startStopItems` returns nothing, both items keep the enabling they had before.
    if (const auto items = downloads::startStopItems(state)) {
        startItem_->setEnabled(items->start);
        stopItem_->setEnabled(items->stop);
    }

    // The submenu is rebuilt on every open, so list names added or removed since the last open
    // show up.
    favouritesMenu_->clear();
    const QString current = currentList_();
    for (const QString& name : favouriteNames_()) {
        // A "&" in a list name is text, never an accelerator mark.
        QAction* action = favouritesMenu_->addAction(QString(name).replace(u'&', QStringLiteral("&&")));
        action->setCheckable(true);
        action->setChecked(name == current);
        // The lambda keeps the unescaped name, and it reads the selection when the item fires, not
        // when the menu opened.
        connect(action, &QAction::triggered, this, [this, name] {
            std::vector<favourites::DownloadedRow> rows;
            for (int row : selectedRows()) {
                const downloads::Task& task = downloads_.list().task(row);
                rows.push_back({task.name, task.taskData});
            }
            // With no rows selected nothing is emitted.
            if (!rows.empty())
                emit addToFavouritesRequested(name, rows);
        });
    }
}

void DownloadsView::openMenu(QPoint globalPos) {
    prepareMenu();
    menu_->popup(globalPos);
}

QList<int> DownloadsView::selectedRows() const {
    QList<int> rows;
    // The selection model gives one index per fully selected row, in the order of selection, which
    // the sort below replaces with row order.
    for (const QModelIndex& index : list_->selectionModel()->selectedRows())
        rows << index.row();
    std::sort(rows.begin(), rows.end());
    return rows;
}

std::optional<int> DownloadsView::selectedRow() const {
    const QList<int> rows = selectedRows();
    if (rows.isEmpty())
        return std::nullopt;
    // After the sort, the first entry is the topmost selected row.
    return rows.first();
}

void DownloadsView::select(int row) {
    const QModelIndex index = downloads_.list().index(row, DownloadListModel::NameColumn);
    // The whole row is selected and becomes current, so keyboard movement carries on from it.
    list_->selectionModel()->setCurrentIndex(index,
                                             QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    list_->scrollTo(index);
}

void DownloadsView::startStop() {
    // Minus one tells `startStop` that no row is selected.
    downloads_.startStop(selectedRow().value_or(-1));
}

void DownloadsView::deleteSelected() {
    const QList<int> rows = selectedRows();
    if (rows.isEmpty())
        return;
    downloads_.deleteSelected(rows);
}

void DownloadsView::deleteFinished() {
    downloads_.deleteFinished();
}

void DownloadsView::moveToTop() {
    if (const auto row = selectedRow()) {
        // A negative result means nothing moved, and the selection is then left as it was.
        const int moved = downloads_.moveToTop(*row);
        if (moved >= 0)
            select(moved);
    }
}

void DownloadsView::moveToBottom() {
    if (const auto row = selectedRow()) {
        const int moved = downloads_.moveToBottom(*row);
        if (moved >= 0)
            select(moved);
    }
}

QMimeData* DownloadsView::dragData() const {
    return rowDrag_->dragData();
}

void DownloadsView::dropOnto(int target) {
    const auto row = selectedRow();
    // The dragged row is the topmost selected one, and a target outside the task list is ignored.
    if (!row || !downloads_.list().contains(target))
        return;
    const int moved = downloads_.dragOnto(*row, target);
    if (moved >= 0)
        select(moved);
}

void DownloadsView::openFolder() {
    const auto row = selectedRow();
    if (!row)
        return;
    // `folderOpening` chooses one of three outcomes: reveal the file, report an unfinished task,
    // or report a missing file.
    const downloads::FolderOpening opening = downloads::folderOpening(downloads_.list().task(*row));
    using Kind = downloads::FolderOpening::Kind;
    if (opening.kind == Kind::RevealFile) {
        desktop_.revealFile(QString::fromStdString(opening.file.string()));
        return;
    }
    // The signal comes before the box so the mini lyrics window is closed before the box appears.
    emit messageDue();
    const QString text =
        opening.kind == Kind::NotFinished ? downloads::kNotFinishedText : downloads::kFileMissingText;
    prompts_.message(text, downloads::kOpenFolderCaption, ports::Prompts::Icon::Information,
                     ports::Prompts::Buttons::Ok);
    // For a missing file whose folder is known, the folder is also opened in the file manager
    // after the message, as a local file URL.
    if (opening.kind == Kind::FileMissing && !opening.folder.empty())
        desktop_.openAddress(QUrl::fromLocalFile(QString::fromStdString(opening.folder.string())).toString());
}

bool DownloadsView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == list_) {
        // Delete and Return/Enter are consumed; every other key and event goes on to the list.
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Delete) {
                deleteSelected();
                return true;
            }
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                startStop();
                return true;
            }
        }
        return false;
    }
    return false;
}

}  // namespace tb::gui
