/*
 * Carries out the favourites commands. They add catalogue or downloaded songs to a list as text
 * lines, move and remove rows, create, rename, empty and delete lists, export and import list
 * files, and show local songs in the file manager. Rows, names and the current list live in
 * FavouritesStore: each command changes them there, then saves the list or the name index and
 * emits the new section text. Import reads its file on a worker and hands the rows back through
 * link_, which the destructor cuts. The change mark taken at the start lets followList find the
 * target list under its name at delivery.
 */
#include "core/favourites/favouritecommands.h"

#include "base/files.h"
#include "base/gbk.h"
#include "core/catalogue/section.h"
#include "core/downloads/taskdata.h"
#include "core/favourites/favouritesstore.h"
#include "core/favourites/listfile.h"
#include "core/favourites/listname.h"
#include "core/playback/songentry.h"
#include "core/ports/desktop.h"
#include "core/ports/prompts.h"
#include "core/shell/barfields.h"
#include "core/shell/workers.h"

#include <QItemSelectionModel>

#include <fcntl.h>
#include <stdio.h>

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <tuple>

namespace tb::favourites {

namespace fs = std::filesystem;
using catalogue::CatalogueListModel;
using Icon = ports::Prompts::Icon;
using Buttons = ports::Prompts::Buttons;

namespace {

const QString kLocalSource = QStringLiteral("本地硬盘");

// Captions of the message boxes.
const QString kRenameCaption = QStringLiteral("修改收藏夹名称");
const QString kNewCaption = QStringLiteral("新建收藏夹");
// The answer to a name the list files cannot take.
const QString kRefusedName = QStringLiteral("新建收藏夹失败：收藏夹名称包含不允许字符!");
// The answers to a name that is only too long for a file name.
const QString kLongNewName = QStringLiteral("新建收藏夹失败：收藏夹名称太长!");
const QString kLongRename = QStringLiteral("重命名失败：收藏夹名称太长!");
const QString kFolderCaption = QStringLiteral("打开本地歌曲所在目录");
const QString kExportTitle = QStringLiteral("导出Lyrafon收藏夹(*.Mls)");
const QString kImportTitle = QStringLiteral("导入Lyrafon收藏列表(*.mls)");
// The dialogs' filters; file names are matched by letter case here, so every common spelling is offered.
const QString kExportFilter = QStringLiteral("Lyrafon收藏夹(Media List) (*.Mls)");
const QString kImportFilter = QStringLiteral("Lyrafon收藏列表 (Media List) (*.mls *.Mls *.MLS)");

// Uses the UTF-8 bytes of the text as the path.
fs::path toPath(const QString& text) {
    return fs::path(text.toStdString());
}

}  // namespace

// The line has five bar-separated fields: id, title, singer, album, then the host marker and the
// URL. Title, singer and album have their bars replaced so they add no field, while the URL, the
// last field, keeps its bars.
QString lineForSong(const SongListRow& row) {
    using shell::Bars;
    using shell::lineField;
    // An entry without a bar has an empty id, and the whole entry becomes the URL.
    const qsizetype bar = row.entry.indexOf(u'|');
    const QString id = bar < 0 ? QString() : row.entry.left(bar);
    const QString url = bar < 0 ? row.entry : row.entry.mid(bar + 1);
    // Texts of the service, made fit for one line that reads back as this song alone.
    return shell::idField(id) + u'|' + lineField(row.title, Bars::Replaced) + u'|' +
           lineField(row.singer, Bars::Replaced) + u'|' + lineField(row.album, Bars::Replaced) + u'|' +
           playback::kHostMarker + shell::withoutTrailingBlanks(lineField(url, Bars::Kept)).toString();
}

QString lineForDownload(const DownloadedRow& row) {
    using shell::Bars;
    using shell::lineField;
    // Example: "Singer-Song.wma" gives singer "Singer" and title "Song". A cell with no dash gives
    // an empty singer, and the whole cell minus its last four characters as the title.
    const qsizetype dash = row.fileCell.indexOf(u'-');
    const QString singer = dash < 0 ? QString() : row.fileCell.left(dash);
    QString title = row.fileCell.mid(dash + 1);
    title.chop(4);  // ".wma"
    // The task's own folder, cut as the downloads cut it: a folder may hold "|".
    QString dir = downloads::taskDir(row.data);
    // Trailing slashes go so exactly one stands before Mywma, and a lone "/" is kept. Example:
    // "/music//" becomes "/music".
    while (dir.size() > 1 && dir.endsWith(u'/'))
        dir.chop(1);
    // The folder the downloads write: one spelling, "Mywma".
    const QString path = dir + QStringLiteral("/Mywma/") + row.fileCell;
    // The local id marks a song on disk, and "-" fills the album field.
    return playback::kLocalId + u'|' + lineField(title, Bars::Replaced) + u'|' +
           lineField(singer, Bars::Replaced) + QStringLiteral("|-|") +
           shell::withoutTrailingBlanks(lineField(path, Bars::Kept)).toString();
}

FavouriteCommands::FavouriteCommands(FavouritesStore& store, ports::Prompts& prompts, ports::Desktop& desktop,
                                     shell::Workers& workers, std::function<QString()> currentEntry,
                                     QObject* parent)
    : QObject(parent),
      store_(store),
      prompts_(prompts),
      desktop_(desktop),
      workers_(workers),
      currentEntry_(std::move(currentEntry)),
      link_(Link::to(this)) {}

FavouriteCommands::~FavouriteCommands() {
    link_->cut();
}

// Only the search, new-song, recommended and chart sections add songs. Any other section, or an
// empty selection, returns false without touching a list.
bool FavouriteCommands::addSelectedSongs(int section, const QString& target, const CatalogueListModel& list,
                                         QItemSelectionModel& selection) {
    using namespace catalogue;
    if (section != SearchResults && section != NewSongs && section != Recommended && section != Charts)
        return false;
    QList<int> rows;
    for (const QModelIndex& index : selection.selectedRows())
        rows.append(index.row());
    if (rows.isEmpty())
        return false;
    // Sorted so the lines follow list order rather than the order the rows were picked in.
    std::sort(rows.begin(), rows.end());
    QStringList lines;
    for (const int row : rows) {
        // Cells counted as the list counts them: 1 title, 2 singer, 3 album.
        lines.append(
            lineForSong({list.cell(row, 1), list.cell(row, 2), list.cell(row, 3), list.row(row).entry}));
    }
    // The selection is cleared before the write, so it is gone even when the write fails.
    selection.clearSelection();
    return addLines(target, lines);
}

bool FavouriteCommands::addDownloadedSongs(const QString& target, const std::vector<DownloadedRow>& rows) {
    if (rows.empty())
        return false;
    QStringList lines;
    for (const DownloadedRow& row : rows)
        lines.append(lineForDownload(row));
    return addLines(target, lines);
}

bool FavouriteCommands::addLines(const QString& target, const QStringList& lines) {
    // Nothing is written when there are no lines or the list folder cannot be made ready.
    if (lines.isEmpty() || !store_.folder().ensure())
        return false;
    const fs::path file = store_.folder().file(target);
    std::string bytes;
    std::error_code ec;
    if (fs::exists(file, ec)) {
        // A list that is there but cannot be read is not replaced by the new lines alone.
        const auto old = base::readFile(file);
        if (!old)
            return false;
        bytes = *old;
        // Old bytes are kept as they are; a missing final line break is added so the first new
        // line starts its own line.
        if (!bytes.empty() && bytes.back() != '\n')
            bytes += "\r\n";
    }
    for (const QString& line : lines)
        bytes += base::toGbk(line.toStdString()) + "\r\n";
    const bool written = base::replaceFile(file, bytes);
    // Only the list on screen is reloaded, with names compared ignoring case; the reload and the
    // status signal happen whether or not the write succeeded.
    if (target.compare(store_.currentList(), Qt::CaseInsensitive) == 0) {
        store_.load(currentEntry_());
        emit sectionStatusChanged(store_.statusText());
    }
    return written;
}

void FavouriteCommands::removeRows(const QList<int>& rows) {
    // The model removes every listed row; the file and the status text follow.
    store_.rows().removeRowsAt(rows);
    saveAndRefresh();
}

// The row is copied because removing it ends the one in the model. to is an index into the list
// after the removal, and the return value is where insertRow placed it. Example: row 0 of 3 moved
// to 2 ends last.
int FavouriteCommands::moveRow(int from, int to) {
    CatalogueListModel& model = store_.rows();
    const CatalogueListModel::Row copy = model.row(from);
    model.removeRowsAt({from});
    const int at = model.insertRow(to, copy);
    saveList();
    return at;
}

std::optional<int> FavouriteCommands::moveToTop(std::optional<int> row) {
    // An absent or out-of-range row gives nullopt and changes nothing.
    if (!row || *row < 0 || *row >= store_.rows().rowCount())
        return std::nullopt;
    return moveRow(*row, 0);
}

std::optional<int> FavouriteCommands::moveToBottom(std::optional<int> row) {
    if (!row || *row < 0 || *row >= store_.rows().rowCount())
        return std::nullopt;
    // With n rows, the removal leaves n-1, so inserting at n-1 appends and the row ends last.
    return moveRow(*row, store_.rows().rowCount() - 1);
}

std::optional<int> FavouriteCommands::drop(std::optional<int> source, std::optional<int> target) {
    const int count = store_.rows().rowCount();
    // Both indices are checked against the count before the removal, so a target of the last row
    // is valid.
    if (!source || !target || *source < 0 || *source >= count || *target < 0 || *target >= count)
        return std::nullopt;
    return moveRow(*source, *target);
}

void FavouriteCommands::newList() {
    // Every command with a prompt first asks for the lyrics window to close.
    emit lyricsWindowCloseRequested();
    const std::optional<QString> name = prompts_.inputText(QStringLiteral("请输入新建收藏夹名称"), {}, {});
    // Cancel and an empty name both end the command quietly.
    if (!name || name->isEmpty())
        return;
    switch (problemOf(*name)) {
    case NameProblem::Duplicate:
        return inform(QStringLiteral("新建收藏夹失败：已经有此收藏夹!"), kNewCaption);
    case NameProblem::Forbidden: return inform(kRefusedName, kNewCaption);
    case NameProblem::TooLong: return inform(kLongNewName, kNewCaption);
    case NameProblem::None: break;
    }
    // The new list becomes current with no rows; its file is saved, then the name index.
    store_.setCurrentList(*name);
    store_.addName(*name);
    store_.rows().clear();
    emit statusRefreshed(store_.statusText());
    saveList();
    storeIndex();
}

void FavouriteCommands::renameList() {
    emit lyricsWindowCloseRequested();
    const QString old = store_.currentList();
    // The default list is refused before any prompt.
    if (old == kDefaultList)
        return inform(QStringLiteral("重命名失败：不能重命名默认收藏夹!"), kRenameCaption);
    const std::optional<QString> name = prompts_.inputText(QStringLiteral("请输入收藏夹新名称"), {}, {});
    if (!name || name->isEmpty())
        return;
    switch (problemOf(*name)) {
    case NameProblem::Duplicate: return inform(QStringLiteral("重命名失败：存在重名收藏夹!"), kRenameCaption);
    case NameProblem::Forbidden: return inform(kRefusedName, kNewCaption);
    case NameProblem::TooLong: return inform(kLongRename, kRenameCaption);
    case NameProblem::None: break;
    }
    // An empty path from the folder leaves moved false, and then the rows are saved under the new
    // name.
    const fs::path from = store_.folder().file(old);
    const fs::path to = store_.folder().file(*name);
    // Never over a file that turned up since the check: its rows would be gone.
    const bool moved = !from.empty() && !to.empty() &&
                       ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0;
    // The names change whether or not the file moved; noteListChanged records old becoming the new
    // name.
    store_.removeName(old);
    store_.addName(*name);
    store_.noteListChanged(old, *name);
    store_.setCurrentList(*name);
    // A list whose file was missing (or could not be moved) keeps its rows under the new name.
    if (!moved)
        saveList();
    emit statusRefreshed(store_.statusText());
    storeIndex();
}

void FavouriteCommands::emptyList() {
    emit lyricsWindowCloseRequested();
    // Only a Yes empties the list; the emptied rows are then saved over its file.
    if (!confirm(QStringLiteral("你真的要清空此收藏夹吗?"), QStringLiteral(" 清空确认")))
        return;
    store_.rows().clear();
    emit statusRefreshed(store_.statusText());
    saveList();
}

void FavouriteCommands::deleteList() {
    emit lyricsWindowCloseRequested();
    const QString name = store_.currentList();
    if (name == kDefaultList)
        return inform(QStringLiteral("删除操作失败：不能删除默认的收藏夹!"), QStringLiteral("删除收藏夹"));
    if (!confirm(QStringLiteral("你真的要删除此收藏夹吗?"), QStringLiteral(" 删除确认")))
        return;
    std::error_code ec;
    // A missing file is not an error: ec takes the failure and the name is removed all the same.
    fs::remove(store_.folder().file(name), ec);
    store_.removeName(name);
    store_.noteListChanged(name, {});
    // The default list becomes current and is loaded afresh for the current entry.
    store_.setCurrentList(kDefaultList);
    store_.load(currentEntry_());
    emit statusRefreshed(store_.statusText());
}

void FavouriteCommands::exportList() {
    emit lyricsWindowCloseRequested();
    QString chosen = prompts_.saveFileName(kExportTitle, kExportFilter);
    if (chosen.isEmpty())
        return;
    // A name typed with its ending keeps it once.
    if (!chosen.endsWith(QStringLiteral(".Mls"), Qt::CaseInsensitive))
        chosen += QStringLiteral(".Mls");
    // A failing existence check counts as no file, so no overwrite question is asked.
    const fs::path target = toPath(chosen);
    std::error_code ec;
    if (fs::exists(target, ec) &&
        !confirm(QStringLiteral("已经存在一个同名收藏夹文件，确定用新的收藏夹文件覆盖它吗?"),
                 QStringLiteral(" 确认覆盖")))
        return;
    bool written = false;
    // The saved list file is copied byte for byte; only when it cannot be read are the rows on
    // screen written instead.
    if (const auto bytes = base::readFile(store_.folder().file(store_.currentList()))) {
        written = base::replaceFile(target, *bytes);
    } else {
        // A list not saved yet is exported as it stands.
        std::vector<Row> rows;
        for (int i = 0; i < store_.rows().rowCount(); ++i)
            rows.push_back(store_.rows().row(i));
        written = writeRows(target, rows);
    }
    if (!written)
        prompts_.message(QStringLiteral("导出失败：无法写入文件 ") + chosen, kExportTitle, Icon::Warning,
                         Buttons::Ok);
}

void FavouriteCommands::importList() {
    const QString chosen = prompts_.openFileName(kImportTitle, kImportFilter);
    if (chosen.isEmpty())
        return;
    importFile(chosen);
}

void FavouriteCommands::importFile(const QString& file) {
    // The rows go to the list that was current when the command was given, under the
    // name it has when they arrive.
    const QString list = store_.currentList();
    // Taken together with the list name, so the delivery can find the list after renames.
    const qsizetype mark = store_.changeMark();
    workers_.start([link = link_, file, list, mark](std::stop_token) {
        std::optional<Rows> read;
        // An unreadable file leaves read as nullopt, which deliverImport reports as Unreadable;
        // every line becomes a row without trimming.
        if (const auto lines = base::readGbkLines(toPath(file))) {
            read.emplace();
            read->reserve(lines->size());
            for (const std::string& line : *lines)
                read->push_back(rowFromUntrimmedLine(QString::fromStdString(line)));
        }
        // Shared so the step stays copyable for the hand-over.
        auto rows = std::make_shared<std::optional<Rows>>(std::move(read));
        link->handOver([file, list, mark, rows](FavouriteCommands& commands) {
            commands.deliverImport(file, list, mark, std::move(*rows));
        });
    });
}

void FavouriteCommands::deliverImport(const QString& file, const QString& sentTo, qsizetype mark,
                                      std::optional<Rows> read) {
    if (!read)
        return endImport(file, sentTo, ImportResult::Unreadable);
    // Resolves the list that was current at import time to its name now, or nullopt if it was
    // deleted.
    const std::optional<QString> target = store_.followList(sentTo, mark);
    // The list was deleted meanwhile: its file is not made again for these rows.
    if (!target)
        return endImport(file, sentTo, ImportResult::Imported);
    const QString list = *target;
    if (list.compare(store_.currentList(), Qt::CaseInsensitive) != 0) {
        // The user switched lists meanwhile: the rows still go where they were sent.
        const fs::path path = store_.folder().file(list);
        std::error_code ec;
        // A file that exists but cannot be read is not rewritten, which would drop its rows.
        if (fs::exists(path, ec) && !base::readFile(path))
            return endImport(file, list, ImportResult::NotSaved);
        // The imported rows go after the file's own rows.
        Rows rows = readRows(path);
        rows.insert(rows.end(), std::make_move_iterator(read->begin()), std::make_move_iterator(read->end()));
        return endImport(file, list, writeRows(path, rows) ? ImportResult::Imported : ImportResult::NotSaved);
    }
    CatalogueListModel& model = store_.rows();
    // On screen, the rows are appended at the end and saved in the background; endImport comes
    // back through the link once the save reports.
    model.spliceRows(model.rowCount(), std::move(*read));
    store_.saveInBackground([link = link_, file, list](bool saved) {
        link->handOver([file, list, saved](FavouriteCommands& commands) {
            commands.endImport(file, list, saved ? ImportResult::Imported : ImportResult::NotSaved);
        });
    });
}

void FavouriteCommands::endImport(const QString& file, const QString& list, ImportResult result) {
    switch (result) {
    case ImportResult::Imported: break;
    case ImportResult::Unreadable:
        prompts_.message(QStringLiteral("导入失败：无法读取文件 ") + file, kImportTitle, Icon::Warning,
                         Buttons::Ok);
        break;
    case ImportResult::NotSaved:
        prompts_.message(QStringLiteral("导入失败：无法保存收藏夹 【") + list + QStringLiteral("】"),
                         kImportTitle, Icon::Warning, Buttons::Ok);
        break;
    }
    // importFinished fires for every result, after any warning box.
    emit importFinished(file, result);
}

void FavouriteCommands::openFolder(std::optional<int> row) {
    emit lyricsWindowCloseRequested();
    if (!row || *row < 0 || *row >= store_.rows().rowCount())
        return;
    const Row& selected = store_.rows().row(*row);
    // Cell 3 holds the source; only rows from the local disk carry a path.
    if (selected.cells.value(3) != kLocalSource)
        return inform(QStringLiteral("这首歌曲不在您的电脑硬盘中!"), kFolderCaption);
    // The path is the entry with the local id cut from its front.
    const QString path = selected.entry.mid(playback::kLocalId.size());
    std::error_code ec;
    if (!fs::exists(toPath(path), ec))
        return inform(QStringLiteral("歌曲可能已被移走或删除!"), kFolderCaption);
    desktop_.revealFile(path);
}

NameProblem FavouriteCommands::problemOf(const QString& name) const {
    // Duplicate, forbidden and too-long names from the name list are reported first.
    const NameProblem problem = checkNewName(store_.names(), name);
    if (problem != NameProblem::None)
        return problem;
    // A file made after the names were collected (by hand, or by another copy) is a list
    // too: a new list or a rename would write over its rows.
    std::error_code ec;
    const fs::path file = store_.folder().file(name);
    // symlink_status makes a dangling link count as taken too.
    if (!file.empty() && fs::exists(fs::symlink_status(file, ec)))
        return NameProblem::Duplicate;
    return NameProblem::None;
}

void FavouriteCommands::inform(const QString& text, const QString& caption) {
    prompts_.message(text, caption, Icon::Information, Buttons::Ok);
}

bool FavouriteCommands::confirm(const QString& text, const QString& caption) {
    // Any answer other than Yes gives false.
    return prompts_.message(text, caption, Icon::Question, Buttons::YesNo) == ports::Prompts::Answer::Yes;
}

void FavouriteCommands::saveList() {
    // The rows stay in the list as shown; the next change saves them again.
    std::ignore = store_.save();
}

void FavouriteCommands::storeIndex() {
    // The names stay in force for this run; the next change of list stores them again.
    std::ignore = store_.storeIndex();
}

void FavouriteCommands::saveAndRefresh() {
    // The list is saved before the status text is sent.
    saveList();
    emit statusRefreshed(store_.statusText());
}

}  // namespace tb::favourites
