#include "app/favourites/favouritesview.h"

#include "app/favourites/favouritedelegate.h"
#include "app/favourites/favouritespage.h"
#include "app/widgets/listcolumns.h"
#include "core/catalogue/cataloguestate.h"
#include "core/catalogue/section.h"
#include "core/favourites/favouritesstore.h"
#include "core/playback/playback.h"

#include <QKeyEvent>
#include <QTreeView>

namespace tb::gui {

namespace {

const QString kSectionLabel = QStringLiteral("　[我的收藏]");

}  // namespace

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
    list->setItemDelegate(new FavouriteDelegate(list));
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The delegate paints the stripes itself.
    list->setAlternatingRowColors(false);
    list->installEventFilter(this);
    connect(list, &QTreeView::doubleClicked, this, &FavouritesView::playSelected);
}

std::optional<int> FavouritesView::selectedRow() const {
    const QItemSelectionModel* selection = page_.list()->selectionModel();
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
    emit pageRequested(&page_);
    page_.list()->setFocus();
    catalogueState_.currentSection = catalogue::Favourites;
    const QString status = catalogueState_.sectionStatus(catalogue::Favourites);
    if (!status.isEmpty()) {
        emit statusText(status);
        return;
    }
    emit statusText(kSectionLabel);
    if (store_.rows().rowCount() == 0)
        loadCurrentList();
    refreshStatus();
}

void FavouritesView::refreshStatus() {
    QString& status = catalogueState_.sectionStatus(catalogue::Favourites);
    status = store_.statusText();
    emit statusText(status);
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
    if (watched != page_.list() || event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return false;
    playSelected();
    return true;
}

}  // namespace tb::gui
