#include "app/favourites/favouritesview.h"

#include "app/favourites/favouritedelegate.h"
#include "app/shell/mainwindowui.h"
#include "core/catalogue/cataloguestate.h"
#include "core/catalogue/section.h"
#include "core/favourites/favouritesstore.h"
#include "core/playback/playback.h"

#include <QKeyEvent>

namespace tb::gui {

namespace {

const QString kSectionLabel = QStringLiteral("　[我的收藏]");

}  // namespace

FavouritesView::FavouritesView(MainWindowUi& ui, favourites::FavouritesStore& store,
                               playback::Playback& playback, catalogue::CatalogueState& catalogueState,
                               QObject* parent)
    : QObject(parent),
      ui_(ui),
      store_(store),
      playback_(playback),
      catalogueState_(catalogueState) {
    QTreeView* list = ui_.shoucang_lv;
    MainWindowUi::setListModel(list, &store_.rows());
    list->setItemDelegate(new FavouriteDelegate(list));
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The delegate paints the stripes itself.
    list->setAlternatingRowColors(false);
    list->installEventFilter(this);
    connect(list, &QTreeView::doubleClicked, this, &FavouritesView::playSelected);
    connect(ui_.shoucang_b, &QToolButton::clicked, this, &FavouritesView::showSection);
}

std::optional<int> FavouritesView::selectedRow() const {
    const QItemSelectionModel* selection = ui_.shoucang_lv->selectionModel();
    if (!selection)
        return std::nullopt;
    std::optional<int> first;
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
        playRow = playback::PlayRow{r.entry, r.cells.value(0), r.cells.value(1)};
    }
    playback_.playRequest(catalogue::Favourites, playRow);
    rows.setIcon(-1, 0);
    if (row)
        rows.setIcon(*row, 1);
}

void FavouritesView::showSection() {
    ui_.list_page->setCurrentWidget(ui_.mts7);
    ui_.shoucang_lv->setFocus();
    catalogueState_.currentSection = catalogue::Favourites;
    const QString status = catalogueState_.sectionStatus(catalogue::Favourites);
    if (!status.isEmpty()) {
        ui_.statusl->setText(status);
        return;
    }
    ui_.statusl->setText(kSectionLabel);
    if (store_.rows().rowCount() == 0)
        loadCurrentList();
    refreshStatus();
}

void FavouritesView::refreshStatus() {
    QString& status = catalogueState_.sectionStatus(catalogue::Favourites);
    status = store_.statusText();
    ui_.statusl->setText(status);
}

void FavouritesView::switchList(const QString& name) {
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
    if (watched != ui_.shoucang_lv || event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return false;
    playSelected();
    return true;
}

}  // namespace tb::gui
