#include "core/favourites/favouritesstore.h"

#include "core/config/configdocument.h"
#include "core/config/configkeys.h"
#include "core/favourites/listfile.h"
#include "core/favourites/listname.h"

#include <algorithm>

namespace tb::favourites {

using catalogue::CatalogueListModel;

FavouritesStore::FavouritesStore(std::filesystem::path appDir, config::ConfigDocument& config)
    : folder_(std::move(appDir)),
      config_(config),
      rows_(std::make_unique<CatalogueListModel>(CatalogueListModel::favouriteColumns())) {
    if (config_.isLoaded())
        indexOnDisk_ = config_.read(config::Favourites, QStringLiteral("Index"));
}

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
    // A list loaded under the name `Index` already holds in the file (every login) needs no
    // save: no rewrite of Config.xml and its flush to disk on the UI thread.
    if (indexOnDisk_ && *indexOnDisk_ == currentList_ &&
        config_.read(config::Favourites, QStringLiteral("Index")) == currentList_)
        return true;
    config_.write(config::Favourites, QStringLiteral("Index"), currentList_);
    const bool saved = config_.save();
    if (saved)
        indexOnDisk_ = currentList_;
    else
        indexOnDisk_.reset();
    return saved;
}

void FavouritesStore::noteListChanged(const QString& from, const QString& to) {
    changes_.emplace_back(from, to);
}

std::optional<QString> FavouritesStore::followList(const QString& name, qsizetype mark) const {
    QString now = name;
    for (auto change = changes_.begin() + std::min(mark, qsizetype(changes_.size()));
         change != changes_.end(); ++change) {
        if (change->first.compare(now, Qt::CaseInsensitive) != 0)
            continue;
        if (change->second.isEmpty())
            return std::nullopt;
        now = change->second;
    }
    return now;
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
