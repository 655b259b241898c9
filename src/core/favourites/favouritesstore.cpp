#include "core/favourites/favouritesstore.h"

#include "core/config/configdocument.h"
#include "core/config/configkeys.h"
#include "core/favourites/listfile.h"
#include "core/favourites/listname.h"
#include "core/shell/workers.h"

#include <algorithm>
#include <tuple>

namespace tb::favourites {

using catalogue::CatalogueListModel;

FavouritesStore::FavouritesStore(std::filesystem::path appDir, config::ConfigDocument& config)
    : folder_(std::move(appDir)),
      config_(config),
      rows_(std::make_unique<CatalogueListModel>(CatalogueListModel::favouriteColumns())),
      link_(shell::UiLink<CatalogueListModel>::to(rows_.get())) {
    if (config_.isLoaded())
        indexOnDisk_ = config_.read(config::Key::CurrentList);
}

FavouritesStore::~FavouritesStore() {
    link_->cut();
}

CatalogueListModel& FavouritesStore::rows() {
    settle();
    return *rows_;
}

const CatalogueListModel& FavouritesStore::rows() const {
    settle();
    return *rows_;
}

const ListFolder& FavouritesStore::folder() const {
    saver_.flush();
    return folder_;
}

QString FavouritesStore::currentList() const {
    return currentList_;
}

void FavouritesStore::setCurrentList(const QString& name) {
    settle();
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
        config_.read(config::Key::CurrentList) == currentList_)
        return true;
    config_.write(config::Key::CurrentList, currentList_);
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
    folder().ensure();
    names_ = folder_.names();
}

void FavouritesStore::markPlaying(std::vector<Row>& rows, const QString& currentEntry) {
    if (currentEntry.isEmpty())
        return;
    for (Row& row : rows) {
        const bool holds = row.entry.compare(currentEntry, Qt::CaseInsensitive) == 0 ||
                           row.cells.contains(currentEntry, Qt::CaseInsensitive);
        row.icon = holds ? CatalogueListModel::NowPlaying : CatalogueListModel::Plain;
    }
}

void FavouritesStore::load(const QString& currentEntry) {
    // A load still under way read what this one reads again.
    pendingLoad_.reset();
    // Empty, or a name from `Config.xml` that would lead out of the folder: the default list.
    currentList_ = safeListName(currentList_);
    std::vector<Row> rows = readRows(folder().file(currentList_));
    markPlaying(rows, currentEntry);
    rows_->setRows(std::move(rows));
    // The names stay in force for this run; the next change of list stores them again.
    std::ignore = storeIndex();
}

void FavouritesStore::loadInBackground(const QString& currentEntry, shell::Workers& workers) {
    currentList_ = safeListName(currentList_);
    auto pending = std::make_shared<PendingLoad>();
    pendingLoad_ = pending;
    const bool started = workers.start(
        [this, pending, link = link_, file = folder().file(currentList_), currentEntry](std::stop_token) {
            std::vector<Row> rows = readRows(file);
            markPlaying(rows, currentEntry);
            {
                std::lock_guard lock(pending->mutex);
                pending->rows = std::move(rows);
                pending->ready = true;
            }
            pending->arrived.notify_all();
            // The link is cut before the store goes: `this` is alive while the step can run.
            link->handOver([this, pending](CatalogueListModel&) {
                if (pendingLoad_ == pending)
                    settle();
            });
        });
    // Ending the program: no worker takes it any more.
    if (!started)
        load(currentEntry);
}

void FavouritesStore::settle() const {
    if (!pendingLoad_)
        return;
    const std::shared_ptr<PendingLoad> pending = std::move(pendingLoad_);
    pendingLoad_.reset();
    std::unique_lock lock(pending->mutex);
    pending->arrived.wait(lock, [&] { return pending->ready; });
    std::vector<Row> rows = std::move(pending->rows);
    lock.unlock();
    // Only ever made on the UI thread as a plain object: the rows that arrived are put in
    // wherever they are first needed, const readers included.
    auto* self = const_cast<FavouritesStore*>(this);
    self->rows_->setRows(std::move(rows));
    std::ignore = self->storeIndex();  // as above
}

std::vector<Row> FavouritesStore::snapshot() const {
    std::vector<Row> rows;
    rows.reserve(size_t(rows_->rowCount()));
    for (int i = 0; i < rows_->rowCount(); ++i)
        rows.push_back(rows_->row(i));
    return rows;
}

bool FavouritesStore::save() const {
    settle();
    // Not overtaken by an older background save.
    saver_.flush();
    if (!folder_.ensure())
        return false;
    const QString name = currentList_.isEmpty() ? kDefaultList : currentList_;
    return writeRows(folder_.file(name), snapshot());
}

void FavouritesStore::saveInBackground(std::function<void(bool saved)> done) {
    settle();
    const quint64 number = ++saves_;
    if (done) {
        std::lock_guard lock(doneMutex_);
        done_.emplace_back(number, std::move(done));
    }
    const QString name = currentList_.isEmpty() ? kDefaultList : currentList_;
    // A newer save replaces one still waiting; it then answers for both.
    saver_.save([this, folder = folder_, name, rows = snapshot(), number] {
        const bool saved = folder.ensure() && writeRows(folder.file(name), rows);
        std::vector<std::function<void(bool)>> answered;
        {
            std::lock_guard lock(doneMutex_);
            for (auto it = done_.begin(); it != done_.end();) {
                if (it->first <= number) {
                    answered.push_back(std::move(it->second));
                    it = done_.erase(it);
                } else {
                    ++it;
                }
            }
        }
        for (const auto& answer : answered)
            answer(saved);
    });
}

void FavouritesStore::switchTo(const QString& name, const QString& currentEntry) {
    currentList_ = name;
    load(currentEntry);
}

QString FavouritesStore::statusText() const {
    settle();
    return QStringLiteral("　[我的收藏] : 当前收藏夹 【") + currentList_ + QStringLiteral("】 共有") +
           QString::number(rows_->rowCount()) + QStringLiteral("首");
}

}  // namespace tb::favourites
