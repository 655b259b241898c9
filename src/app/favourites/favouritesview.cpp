/*
 * Puts the favourites store's rows into the favourites page's tree view and turns input on that
 * list into calls on the store, on playback and on the favourite commands. The constructor sets up
 * the list itself, but the context menu and the row drag only exist once setCommands has run, and
 * the Delete key does nothing before then. Selection is read from the view each time: selectedRow
 * takes the lowest selected row and selectedRows takes all of them. The section's status text is
 * kept in the shared catalogue state, so it survives switching sections, and a copy goes out
 * through statusText.
 */
#include "app/favourites/favouritesview.h"

#include "app/favourites/favouritedelegate.h"
#include "app/favourites/favouritespage.h"
#include "app/widgets/listcolumns.h"
#include "app/widgets/rowdrag.h"
#include "core/catalogue/cataloguestate.h"
#include "core/catalogue/section.h"
#include "core/favourites/favouritecommands.h"
#include "core/favourites/favouritemenu.h"
#include "core/favourites/favouritesstore.h"
#include "core/favourites/localimport.h"
#include "core/playback/playback.h"
#include "core/shell/weblinks.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QTreeView>

#include <algorithm>

namespace tb::gui {

namespace {

// Shown on the status line the first time the section opens without a stored status.
const QString kSectionLabel = QStringLiteral("　[我的收藏]");
// The drag's format; its payload names the view the drag came from.
const QString kRowsFormat = QStringLiteral("application/x-tonebrook-favourite-rows");

using shell::LinkCode;

// The favourites row's cells: title, singer, album, source.
enum Cell { Title = 0, Singer = 1, Album = 2 };

}  // namespace

// Only the page, store, playback and catalogue state are needed here; the commands, import and
// links come later through setCommands.
FavouritesView::FavouritesView(FavouritesPage& page, favourites::FavouritesStore& store,
                               playback::Playback& playback, catalogue::CatalogueState& catalogueState,
                               QObject* parent)
    : QObject(parent),
      page_(page),
      store_(store),
      playback_(playback),
      catalogueState_(catalogueState) {
    QTreeView* list = page_.list();
    ListColumns::setModel(list, &store_.rows());
    // The delegate is parented to the list, so the list deletes it.
    list->setItemDelegate(new FavouriteDelegate(list));
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The delegate paints the stripes itself.
    list->setAlternatingRowColors(false);
    // Routes the list's key presses to eventFilter, where Delete and Enter are handled.
    list->installEventFilter(this);
    connect(list, &QTreeView::doubleClicked, this, &FavouritesView::playSelected);
}

void FavouritesView::setCommands(favourites::FavouriteCommands& commands, favourites::LocalImport& import,
                                 shell::WebLinks& links) {
    commands_ = &commands;
    import_ = &import;
    links_ = &links;
    QTreeView* list = page_.list();
    // A drop on the list calls dropAt with the drop point; the drag object is parented to the
    // list.
    rowDrag_ = new RowDrag(list, kRowsFormat, [this](QPoint at) { dropAt(at); });
    // buildMenu connects actions to commands_ and import_ as receivers, so those pointers must be
    // set first.
    buildMenu();
    list->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(list, &QTreeView::customContextMenuRequested, this,
            [this, list](const QPoint& at) { menu_->popup(list->viewport()->mapToGlobal(at)); });
}

void FavouritesView::buildMenu() {
    menu_ = new QMenu(&page_);
    menu_->setObjectName(QStringLiteral("shoucang_pm"));
    // Each action gets an object name so prepareMenu can find it again with findChild.
    auto add = [](QMenu* menu, const char* name, const QString& caption) {
        QAction* a = menu->addAction(caption);
        a->setObjectName(QLatin1String(name));
        return a;
    };
    using favourites::FavouriteCommands;
    connect(add(menu_, "liebiaobofang", QStringLiteral("立即播放")), &QAction::triggered, this,
            &FavouritesView::playSelected);
    connect(add(menu_, "shoucang_download_geshou", QStringLiteral("搜索此歌手的所有歌曲")),
            &QAction::triggered, this, [this] { emit singerSearchRequested(selectedCell(Singer)); });
    connect(add(menu_, "shoucang_download_zhuanji", QStringLiteral("搜索此专辑里的所有歌曲")),
            &QAction::triggered, this, [this] { emit albumSearchRequested(selectedCell(Album)); });
    connect(add(menu_, "shoucang_download_vip1", QStringLiteral("直接下载")), &QAction::triggered, this,
            &FavouritesView::directDownloadRequested);
    connect(add(menu_, "shoucang_download_free1", QStringLiteral("免费下载")), &QAction::triggered, this,
            [this] { links_->open(LinkCode::FreeDownload); });
    menu_->addSeparator();
    connect(add(menu_, "Mp32", QStringLiteral("Mp3铃声、手机彩铃、手机图片、免费手机点歌")),
            &QAction::triggered, this, [this] { links_->open(LinkCode::Ringtones); });
    connect(add(menu_, "shoucang_pinglun", QStringLiteral("浏览此歌曲评论")), &QAction::triggered, this,
            [this] { links_->open(LinkCode::SongPage); });
    menu_->addSeparator();
    connect(add(menu_, "remove_song", QStringLiteral("移除所选歌曲")), &QAction::triggered, this,
            [this] { commands_->removeRows(selectedRows()); });
    menu_->addSeparator();
    switchMenu_ = menu_->addMenu(QStringLiteral("切换当前收藏夹为"));
    switchMenu_->setObjectName(QStringLiteral("qiehuan_shoucang"));
    switchMenu_->menuAction()->setObjectName(QStringLiteral("qiehuan_shoucang"));
    QMenu* manage = menu_->addMenu(QStringLiteral("管理我的收藏夹"));
    manage->setObjectName(QStringLiteral("N31"));
    manage->menuAction()->setObjectName(QStringLiteral("N31"));
    connect(add(manage, "new_list", QStringLiteral("新建收藏夹")), &QAction::triggered, commands_,
            &FavouriteCommands::newList);
    connect(add(manage, "rename_list", QStringLiteral("重命名当前收藏夹")), &QAction::triggered, commands_,
            &FavouriteCommands::renameList);
    connect(add(manage, "empty_list", QStringLiteral("清空当前收藏夹")), &QAction::triggered, commands_,
            &FavouriteCommands::emptyList);
    connect(add(manage, "delete_list", QStringLiteral("删除当前收藏夹")), &QAction::triggered, commands_,
            &FavouriteCommands::deleteList);
    menu_->addSeparator();
    connect(add(menu_, "movetotop", QStringLiteral("上移歌曲到顶部")), &QAction::triggered, this,
            [this] { selectOnly(commands_->moveToTop(selectedRow())); });
    connect(add(menu_, "movetobottom", QStringLiteral("下移歌曲到底部")), &QAction::triggered, this,
            [this] { selectOnly(commands_->moveToBottom(selectedRow())); });
    menu_->addSeparator();
    connect(add(menu_, "addlocalsong", QStringLiteral("添加本地歌曲")), &QAction::triggered, import_,
            &favourites::LocalImport::chooseFiles);
    connect(add(menu_, "addlocaldir", QStringLiteral("添加本地歌曲目录")), &QAction::triggered, import_,
            &favourites::LocalImport::chooseFolder);
    menu_->addSeparator();
    connect(add(menu_, "export_shoucang", QStringLiteral("导出当前收藏夹")), &QAction::triggered, commands_,
            &FavouriteCommands::exportList);
    connect(add(menu_, "import_shoucang", QStringLiteral("导入当前收藏夹")), &QAction::triggered, commands_,
            &FavouriteCommands::importList);
    menu_->addSeparator();
    connect(add(menu_, "open_dir", QStringLiteral("打开歌曲所在目录")), &QAction::triggered, this,
            [this] { commands_->openFolder(selectedRow()); });
    // The switch submenu and the service items depend on the current lists and the selection, so
    // they are refreshed every time the menu opens.
    connect(menu_, &QMenu::aboutToShow, this, &FavouritesView::prepareMenu);
}

void FavouritesView::prepareMenu() {
    // Deletes the actions the menu owns from the last opening, together with their connections, so
    // items never pile up.
    switchMenu_->clear();
    for (const favourites::ListMenuItem& item :
         favourites::listMenuItems(store_.names(), store_.currentList())) {
        QAction* a = switchMenu_->addAction(item.name);
        a->setCheckable(true);
        a->setChecked(item.checked);
        // The name is copied into the lambda, so the action still switches to it after the loop
        // ends.
        const QString name = item.name;
        connect(a, &QAction::triggered, this, [this, name] { switchList(name); });
    }
    const std::optional<int> row = selectedRow();
    const auto state = favourites::favouriteMenuState(row ? &store_.rows().row(*row) : nullptr);
    // With no state the service items keep whatever enabled state and captions they had at the
    // last opening.
    if (!state)
        return;
    const auto item = [this](const char* name) { return menu_->findChild<QAction*>(QLatin1String(name)); };
    for (const char* name : {"shoucang_download_geshou", "shoucang_download_zhuanji",
                             "shoucang_download_vip1", "shoucang_download_free1", "shoucang_pinglun"})
        item(name)->setEnabled(state->serviceItemsEnabled);
    // Without captions the items stay enabled as just set, but keep their old texts, and the
    // selected song in links_ is left as it was.
    if (!state->captions)
        return;
    item("shoucang_download_geshou")->setText(state->captions->singerSearch);
    item("shoucang_download_zhuanji")->setText(state->captions->albumSearch);
    item("shoucang_download_vip1")->setText(state->captions->directDownload);
    item("shoucang_download_free1")->setText(state->captions->freeDownload);
    // These fields tell the link openers and the direct download handler which song is meant.
    links_->selectedSongId = state->captions->songId;
    links_->selectedSongLabel = state->captions->songLabel;
}

QString FavouritesView::selectedCell(int cell) const {
    const std::optional<int> row = selectedRow();
    // QList::value gives an empty string when the row has fewer cells than asked for.
    return row ? store_.rows().row(*row).cells.value(cell) : QString();
}

QList<int> FavouritesView::selectedRows() const {
    QList<int> rows;
    // selectedRows returns one index per fully selected row, in selection order rather than row
    // order.
    if (const QItemSelectionModel* selection = page_.list()->selectionModel()) {
        for (const QModelIndex& index : selection->selectedRows())
            rows.append(index.row());
    }
    return rows;
}

void FavouritesView::selectOnly(std::optional<int> row) {
    QTreeView* list = page_.list();
    // Does nothing for an empty result, so a command that moved nothing leaves the selection
    // alone.
    if (!row || !list->selectionModel())
        return;
    const QModelIndex index = list->model()->index(*row, 0);
    // ClearAndSelect with Rows makes the row current and its whole width the only selection.
    list->selectionModel()->setCurrentIndex(index,
                                            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    list->scrollTo(index);
}

QMimeData* FavouritesView::dragData() const {
    return rowDrag_ ? rowDrag_->dragData() : nullptr;
}

bool FavouritesView::dropAt(const QPoint& at) {
    QTreeView* list = page_.list();
    const QModelIndex target = list->indexAt(at);
    // A drop below the last row hits no index and passes no target; the commands decide what that
    // means. Only the first selected row is moved.
    const std::optional<int> moved =
        commands_->drop(selectedRow(), target.isValid() ? std::optional<int>(target.row()) : std::nullopt);
    selectOnly(moved);
    // The return value tells the drag whether anything moved.
    return moved.has_value();
}

// Sets the stored section status and shows it on the status line.
void FavouritesView::showStatus(const QString& text) {
    catalogueState_.sectionStatus(catalogue::Favourites) = text;
    emit statusText(text);
}

void FavouritesView::setSectionStatus(const QString& text) {
    // Sets the stored status without showing it, for updates that should only appear when the
    // section next opens.
    catalogueState_.sectionStatus(catalogue::Favourites) = text;
}

std::optional<int> FavouritesView::selectedRow() const {
    const QItemSelectionModel* selection = page_.list()->selectionModel();
    if (!selection)
        return std::nullopt;
    std::optional<int> first;
    // Takes the lowest row number, not the current index. For example, with rows 5, 2 and 7
    // selected the result is 2.
    for (const QModelIndex& index : selection->selectedRows()) {
        if (!first || index.row() < *first)
            first = index.row();
    }
    return first;
}

void FavouritesView::playSelected() {
    auto& rows = store_.rows();
    const std::optional<int> row = selectedRow();
    std::optional<playback::PlayRow> playRow;
    if (row) {
        const auto& r = rows.row(*row);
        playRow = playback::PlayRow{r.entry, r.cells.value(0), r.cells.value(1), r.cells.value(2)};
    }
    // The request is sent even with no selection, with no row, and playback decides what to play.
    playback_.playRequest(catalogue::Favourites, playRow);
    // Every row is first reset to Plain with row -1, then only the played row gets NowPlaying.
    rows.setIcon(-1, catalogue::CatalogueListModel::Plain);
    if (row)
        rows.setIcon(*row, catalogue::CatalogueListModel::NowPlaying);
}

void FavouritesView::showSection() {
    emit pageRequested(&page_);
    page_.list()->setFocus();
    catalogueState_.currentSection = catalogue::Favourites;
    const QString status = catalogueState_.sectionStatus(catalogue::Favourites);
    // A stored status means the section was shown before, so it is redisplayed as is and nothing
    // is loaded or recounted.
    if (!status.isEmpty()) {
        emit statusText(status);
        return;
    }
    emit statusText(kSectionLabel);
    // Only an empty model triggers a load. The load marks the playing entry, and the refresh then
    // replaces the placeholder label.
    if (store_.rows().rowCount() == 0)
        loadCurrentList();
    refreshStatus();
}

void FavouritesView::refreshStatus() {
    // Writes through the reference, so the shared state and the emitted text stay the same.
    QString& status = catalogueState_.sectionStatus(catalogue::Favourites);
    status = store_.statusText();
    emit statusText(status);
}

void FavouritesView::switchList(const QString& name) {
    // The playing entry is passed so the store can mark it in the new list.
    store_.switchTo(name, playback_.current().entry);
    refreshStatus();
}

void FavouritesView::collectNames() {
    store_.collectNames();
}

void FavouritesView::loadCurrentList() {
    store_.load(playback_.current().entry);
}

bool FavouritesView::eventFilter(QObject* watched, QEvent* event) {
    QTreeView* list = page_.list();
    // Returning false lets every other event, and every other object's events, go on as normal.
    if (watched != list || event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    // Before setCommands there is nothing to remove with, so Delete passes through to the tree
    // view.
    if (key == Qt::Key_Delete && commands_) {
        commands_->removeRows(selectedRows());
        return true;
    }
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return false;
    playSelected();
    // Consumes Return and Enter so the tree view does not handle them as well.
    return true;
}

}  // namespace tb::gui
