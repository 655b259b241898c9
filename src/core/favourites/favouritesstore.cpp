#include "core/favourites/favouritesstore.h"

#include "core/config/configdocument.h"
#include "core/config/configkeys.h"
#include "core/favourites/listfile.h"
#include "core/favourites/listname.h"

namespace tb::favourites {

using catalogue::CatalogueListModel;

FavouritesStore::FavouritesStore(std::filesystem::path appDir, config::ConfigDocument& config)
    : folder_(std::move(appDir)),
      config_(config),
      rows_(std::make_unique<CatalogueListModel>(CatalogueListModel::favouriteColumns())) {}

FavouritesStore::~FavouritesStore() = default;

QString FavouritesStore::currentList() const {
    return currentList_;
}

void FavouritesStore::setCurrentList(const QString& name) {
    currentList_ = name;
}

void FavouritesStore::addName(const QString& name) {
    names_.append(name);
}

void FavouritesStore::removeName(const QString& name) {
    names_.removeAll(name);
}

bool FavouritesStore::storeIndex() {
    config_.write(config::Favourites, QStringLiteral("Index"), currentList_);
    return config_.save();
}

void FavouritesStore::collectNames() {
    folder_.ensure();
    names_ = folder_.names();
}

void FavouritesStore::load(const QString& currentEntry) {
    // Empty, or a name from `Config.xml` that would lead out of the folder: the default list.
    currentList_ = safeListName(currentList_);
    std::vector<Row> rows = readRows(folder_.file(currentList_));
    if (!currentEntry.isEmpty()) {
        for (Row& row : rows) {
            const bool holds = row.entry.compare(currentEntry, Qt::CaseInsensitive) == 0 ||
                               row.cells.contains(currentEntry, Qt::CaseInsensitive);
            row.icon = holds ? 1 : 0;
        }
    }
    rows_->setRows(std::move(rows));
    storeIndex();
}

bool FavouritesStore::save() const {
    if (!folder_.ensure())
        return false;
    std::vector<Row> rows;
    rows.reserve(size_t(rows_->rowCount()));
    for (int i = 0; i < rows_->rowCount(); ++i)
        rows.push_back(rows_->row(i));
    const QString name = currentList_.isEmpty() ? kDefaultList : currentList_;
    return writeRows(folder_.file(name), rows);
}

void FavouritesStore::switchTo(const QString& name, const QString& currentEntry) {
    currentList_ = name;
    load(currentEntry);
}

QString FavouritesStore::statusText() const {
    return QStringLiteral("　[我的收藏] : 当前收藏夹 【") + currentList_ + QStringLiteral("】 共有") +
           QString::number(rows_->rowCount()) + QStringLiteral("首");
}

}  // namespace tb::favourites
