// From a service answer to the rows the client saves and back. Every song of a song page
// is kept in a favourites list as the song lists' menu keeps it, made a download task as
// "直接下载" makes it, kept again from the download list, and its texts are taken as the
// tags and file name of a song file on this computer. Each row is written to its list
// file and read back: it must read back exactly as it was made, one row for one song,
// whatever the answer's texts hold (line breaks, "|", control characters). The first byte
// of the input picks a download folder, the rest is the answer body.

#include "base/files.h"
#include "core/catalogue/catalogueanswer.h"
#include "core/catalogue/section.h"
#include "core/downloads/downloadlistfile.h"
#include "core/downloads/taskdata.h"
#include "core/favourites/favouritecommands.h"
#include "core/favourites/listfile.h"
#include "core/favourites/songfiles.h"
#include "fuzz/fuzzsupport.h"

#include <algorithm>
#include <array>

using namespace tb;

namespace {

// Download folders as a user may have typed them.
const std::array<QString, 4> kFolders = {QStringLiteral("/home/u/My Download"), QStringLiteral("/d/a|b"),
                                         QStringLiteral("/d/line\r\nbreak"), QStringLiteral("/d/x|y|")};

// The rows of `lines` as saved by the song lists' menu: appended as lines, then read;
// the last line is the top row, so the rows are handed back in the order of the lines.
std::vector<favourites::Row> keptLines(const std::filesystem::path& file, const QStringList& lines) {
    std::vector<std::string> bytes;
    for (const QString& line : lines)
        bytes.push_back(line.toStdString());
    fuzz::check(base::writeGbkLines(file, bytes), "the list can be written");
    auto rows = favourites::readRows(file);
    std::reverse(rows.begin(), rows.end());
    return rows;
}

void sameRows(const std::vector<favourites::Row>& made, const std::vector<favourites::Row>& read) {
    fuzz::check(read.size() == made.size(), "one row read back for each row made");
    for (size_t i = 0; i < made.size() && i < read.size(); ++i) {
        fuzz::check(read[i].cells == made[i].cells, "a row's cells read back as made");
        fuzz::check(read[i].entry == made[i].entry, "a row's song reads back as made");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    const QString folder = kFolders[data[0] % kFolders.size()];
    const catalogue::Answer answer =
        catalogue::readAnswer(catalogue::NewSongs, fuzz::bytesOf(data + 1, size - 1), QStringLiteral("30"));
    const auto scratch = fuzz::scratchFolder();

    QStringList songLines;
    std::vector<downloads::Task> tasks;
    std::vector<favourites::Row> localRows;
    for (const auto& row : answer.rows) {
        const favourites::SongListRow song{row.cells.value(0), row.cells.value(1), row.cells.value(2),
                                           row.entry};
        songLines.append(favourites::lineForSong(song));
        const QString address = downloads::addressOfEntry(row.entry);
        tasks.push_back({downloads::taskName(song.singer, song.title), QStringLiteral("未知"),
                         QStringLiteral("未知"), QStringLiteral("未知"), QStringLiteral("0%"),
                         downloads::makeTaskData(folder, address), downloads::TaskState::Waiting});
        const std::string path = "/m/" + song.title.toStdString() + ".mp3";
        localRows.push_back(
            favourites::rowForSongFile(path, ports::SongTags{song.title, song.singer, song.album}));
    }

    // Kept from a song list: one line each, read back as the row that line says.
    const auto kept = keptLines(scratch / "songs.Mls", songLines);
    fuzz::check(kept.size() == size_t(songLines.size()), "one row for each song kept");
    for (size_t i = 0; i < kept.size() && i < answer.rows.size(); ++i) {
        fuzz::check(favourites::lineFromRow(kept[i]) == songLines[qsizetype(i)],
                    "a kept song saves as written");
        fuzz::check(kept[i].cells.value(3) == QStringLiteral("Lyrafon"),
                    "a kept song stays a song of the service");
    }
    auto resaved = kept;
    std::reverse(resaved.begin(), resaved.end());
    fuzz::check(favourites::writeRows(scratch / "songs2.Mls", resaved), "the list can be saved");
    sameRows(resaved, favourites::readRows(scratch / "songs2.Mls"));

    // Made download tasks: the same tasks read back from download.list.
    fuzz::check(downloads::writeTasks(scratch / "download.list", tasks), "the tasks can be saved");
    const auto readTasks = downloads::readTasks(scratch / "download.list");
    fuzz::check(readTasks == tasks, "every task reads back as made");
    for (const auto& task : readTasks) {
        fuzz::check(downloads::taskDir(task.taskData) == downloads::taskDir(tasks.front().taskData),
                    "every task keeps its folder");
    }

    // Downloaded songs kept in a list: their rows point at the tasks' files.
    QStringList downloadedLines;
    for (const auto& task : readTasks)
        downloadedLines.append(favourites::lineForDownload({task.name, task.taskData}));
    const auto downloaded = keptLines(scratch / "downloaded.Mls", downloadedLines);
    fuzz::check(downloaded.size() == readTasks.size(), "one row for each downloaded song");
    for (size_t i = 0; i < downloaded.size() && i < readTasks.size(); ++i) {
        const auto file = downloads::taskFile(downloads::taskDir(readTasks[i].taskData), readTasks[i].name);
        fuzz::check(favourites::lineFromRow(downloaded[i]) == downloadedLines[qsizetype(i)],
                    "a downloaded song saves as written");
        fuzz::check(downloaded[i].cells.value(3) == QStringLiteral("本地硬盘"),
                    "a downloaded song stays local");
        if (file)
            fuzz::check(
                downloaded[i].entry == QStringLiteral("0000000") + QString::fromStdString(file->string()),
                "a downloaded song's row points at the task's file");
    }

    // Song files with these texts as tags and names: saved and read back as made.
    fuzz::check(favourites::writeRows(scratch / "local.Mls", localRows), "the local rows can be saved");
    sameRows(localRows, favourites::readRows(scratch / "local.Mls"));
    return 0;
}
