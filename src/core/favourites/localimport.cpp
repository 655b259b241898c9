#include "core/favourites/localimport.h"

#include "base/files.h"
#include "core/favourites/favouritesstore.h"
#include "core/favourites/listfile.h"
#include "core/favourites/songfiles.h"
#include "core/ports/prompts.h"
#include "core/ports/tagreader.h"
#include "core/shell/workers.h"

#include <QDir>

#include <algorithm>

#include <system_error>

namespace tb::favourites {

namespace fs = std::filesystem;

LocalImport::LocalImport(FavouritesStore& store, ports::TagReader& tags, ports::Prompts& prompts,
                         shell::Workers& workers, QObject* parent)
    : QObject(parent),
      store_(store),
      tags_(tags),
      prompts_(prompts),
      workers_(workers),
      link_(Link::to(this)) {}

LocalImport::~LocalImport() {
    link_->cut();
}

void LocalImport::chooseFiles() {
    const QStringList files =
        prompts_.openFileNames(QStringLiteral("添加本地歌曲"), songFileFilter(), QDir::homePath());
    if (!files.isEmpty())
        addFiles(files);
}

void LocalImport::chooseFolder() {
    emit lyricsWindowCloseRequested();
    const QString folder = prompts_.pickFolder(QStringLiteral("请选择本地歌曲目录"), {});
    if (!folder.isEmpty())
        addFolder(folder);
}

void LocalImport::addFiles(const QStringList& files) {
    std::vector<fs::path> paths;
    for (const QString& file : files)
        paths.emplace_back(file.toStdString());
    start(std::move(paths), {});
}

void LocalImport::addFolder(const QString& folder) {
    start({}, fs::path(folder.toStdString()));
}

void LocalImport::start(std::vector<fs::path> files, fs::path folder) {
    if (running_++ == 0)
        emit busyChanged(true);
    // The rows go to the list that was current when the command was given, under the
    // name it has when they arrive.
    const QString list = store_.currentList();
    const qsizetype mark = store_.changeMark();
    workers_.start([link = link_, tags = &tags_, list, mark, files = std::move(files),
                    folder = std::move(folder)](std::stop_token stop) mutable {
        if (!folder.empty())
            files = scanSongFolder(folder.lexically_normal(), stop);
        Rows rows;
        rows.reserve(files.size());
        for (const fs::path& file : files) {
            if (stop.stop_requested())
                return;
            rows.push_back(rowForSongFile(file, tags->read(file)));
        }
        // Each file goes to the top in turn, so the last one ends first.
        std::reverse(rows.begin(), rows.end());
        // The rows are shared so the step stays copyable for the hand-over.
        auto found = std::make_shared<Rows>(std::move(rows));
        link->handOver(
            [list, mark, found](LocalImport& import) { import.deliver(list, mark, std::move(*found)); });
    });
}

void LocalImport::deliver(const QString& sentTo, qsizetype mark, Rows top) {
    const std::optional<QString> target = store_.followList(sentTo, mark);
    if (!target) {
        // The list was deleted meanwhile: its file is not made again for these rows.
        finish(sentTo, 0);
        return;
    }
    const QString& list = *target;
    const int count = int(top.size());
    if (list.compare(store_.currentList(), Qt::CaseInsensitive) == 0) {
        store_.rows().spliceRows(0, std::move(top));
        emit statusRefreshed(store_.statusText());
        // Written on the store's saver thread: a long list is not written while the window waits.
        store_.saveInBackground([link = link_, list, count](bool saved) {
            link->handOver([list, count, saved](LocalImport& import) {
                if (!saved)
                    import.notSaved(list);
                import.finish(list, count);
            });
        });
        return;
    }
    // The user switched lists meanwhile: the rows still go where they were sent.
    const fs::path file = store_.folder().file(list);
    std::error_code ec;
    // A list that is there but cannot be read is not replaced by the new rows alone.
    if (fs::exists(file, ec) && !base::readFile(file)) {
        notSaved(list);
        finish(list, 0);
        return;
    }
    Rows old = readRows(file);
    top.insert(top.end(), std::make_move_iterator(old.begin()), std::make_move_iterator(old.end()));
    if (!writeRows(file, top)) {
        notSaved(list);
        finish(list, 0);
        return;
    }
    finish(list, count);
}

void LocalImport::notSaved(const QString& list) {
    prompts_.message(QStringLiteral("添加本地歌曲失败：无法保存收藏夹 【") + list + QStringLiteral("】"),
                     QStringLiteral("添加本地歌曲"), ports::Prompts::Icon::Warning,
                     ports::Prompts::Buttons::Ok);
}

void LocalImport::finish(const QString& list, int count) {
    emit imported(list, count);
    if (--running_ == 0)
        emit busyChanged(false);
}

}  // namespace tb::favourites
