#include "core/favourites/songfiles.h"

#include "base/text.h"
#include "core/favourites/listfile.h"
#include "core/playback/songentry.h"
#include "core/shell/barfields.h"

#include <sys/stat.h>

#include <algorithm>
#include <set>
#include <string>
#include <system_error>
#include <utility>

namespace tb::favourites {

namespace fs = std::filesystem;

const QStringList& songSuffixes() {
    static const QStringList suffixes{QStringLiteral(".mp3"),  QStringLiteral(".wma"),
                                      QStringLiteral(".flac"), QStringLiteral(".ogg"),
                                      QStringLiteral(".opus"), QStringLiteral(".m4a")};
    return suffixes;
}

std::optional<int> songSuffixIndex(const fs::path& path) {
    const std::string ending = base::asciiLower(path.extension().string());
    const int index = int(songSuffixes().indexOf(QString::fromStdString(ending)));
    if (index < 0)
        return std::nullopt;
    return index;
}

QString songFileFilter() {
    // The first entry names every ending it matches, so its label never says less than it takes.
    QStringList named;
    QStringList patterns;
    for (const QString& suffix : songSuffixes()) {
        named.append(u'*' + suffix);
        patterns.append(u'*' + suffix);
        patterns.append(u'*' + suffix.toUpper());
    }
    return QStringLiteral("所有支持的文件格式(") + named.join(u',') + QStringLiteral(") (") +
           patterns.join(u' ') +
           QStringLiteral(
               ");;"
               "Mp3 歌曲文件 (*.mp3 *.MP3);;"
               "Windows Media Audio File 歌曲文件 (*.wma *.WMA);;"
               "FLAC 歌曲文件 (*.flac *.FLAC);;"
               "Ogg 歌曲文件 (*.ogg *.OGG *.opus *.OPUS);;"
               "M4A 歌曲文件 (*.m4a *.M4A)");
}

catalogue::CatalogueListModel::Row rowForSongFile(const fs::path& path,
                                                  const std::optional<ports::SongTags>& tags) {
    using shell::Bars;
    using shell::lineField;
    const ports::SongTags found = tags.value_or(ports::SongTags{});
    // Tags and names are anyone's text: made fit for one line of the list, the singer and
    // album trimmed as a save trims them, so the row saved is the row read back.
    const auto text = [](const QString& tag, const QString& fallback, bool trim) {
        QString cell = lineField(tag, Bars::Replaced);
        if (trim)
            cell = cell.trimmed();
        return cell.isEmpty() ? fallback : cell;
    };
    const QString title =
        text(found.title, lineField(QString::fromStdString(path.stem().string()), Bars::Replaced), false);
    const QString artist = text(found.artist, QStringLiteral("未知歌手"), true);
    const QString album = text(found.album, QStringLiteral("未知专辑"), true);
    catalogue::CatalogueListModel::Row row;
    row.cells = {title, artist, album, sourceText(playback::kLocalId)};
    row.entry =
        playback::kLocalId +
        shell::withoutTrailingBlanks(lineField(QString::fromStdString(path.string()), Bars::Kept)).toString();
    return row;
}

std::vector<fs::path> scanSongFolder(const fs::path& root, std::stop_token stop) {
    std::vector<std::vector<fs::path>> byFormat(size_t(songSuffixes().size()));
    // Real folders already entered, by device and inode: a link back up the tree ends there.
    std::set<std::pair<dev_t, ino_t>> seen;
    // Folders still to enter; the top one next, so the walk is depth first.
    std::vector<fs::path> pending{root};
    while (!pending.empty() && !stop.stop_requested()) {
        const fs::path dir = pending.back();
        pending.pop_back();
        struct stat st {};
        if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) ||
            !seen.insert({st.st_dev, st.st_ino}).second)
            continue;
        std::vector<fs::path> files;
        std::vector<fs::path> folders;
        std::error_code ec;
        for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
            std::error_code typeError;
            if (it->is_directory(typeError))
                folders.push_back(it->path());
            else if (songSuffixIndex(it->path()) && it->is_regular_file(typeError))
                files.push_back(it->path());
        }
        std::sort(files.begin(), files.end());
        std::sort(folders.begin(), folders.end());
        for (const fs::path& file : files)
            byFormat[size_t(*songSuffixIndex(file))].push_back(file);
        // Reversed onto the stack, so the first folder by name is entered first.
        pending.insert(pending.end(), folders.rbegin(), folders.rend());
    }
    std::vector<fs::path> found;
    for (auto& format : byFormat)
        found.insert(found.end(), std::make_move_iterator(format.begin()),
                     std::make_move_iterator(format.end()));
    return found;
}

}  // namespace tb::favourites
