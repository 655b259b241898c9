/*
 * Builds the two versions of each of the three saved files and writes them through the client's
 * own writers; the saving child and the test both call this code, so they make byte-identical
 * contents. savedPath and fileName map each SavedFile to its path and command-line name, and
 * fileFromName reverses fileName. saveVersion picks the builder that matches `file`: configValue,
 * listRows or downloadTasks.
 */
#include "savecontents.h"

#include "core/config/configkeys.h"
#include "core/downloads/downloadlistfile.h"

namespace tb::savetest {

namespace fs = std::filesystem;

fs::path savedPath(const fs::path& appDir, SavedFile file) {
    switch (file) {
    case SavedFile::Config: return appDir / "Config.xml";
    case SavedFile::FavouriteList: return appDir / "Mls" / "默认收藏夹.Mls";
    case SavedFile::DownloadList: return appDir / "download.list";
    }
    // Each enumerator returns inside the switch, so this is reached only for a value outside the
    // enum and gives an empty path.
    return {};
}

std::string fileName(SavedFile file) {
    switch (file) {
    case SavedFile::Config: return "config";
    case SavedFile::FavouriteList: return "list";
    case SavedFile::DownloadList: return "downloads";
    }
    return {};
}

// Tries every enumerator against fileName; on no match `file` is left as it was and false comes
// back, which makes the child exit with 2.
bool fileFromName(const std::string& name, SavedFile& file) {
    for (SavedFile f : {SavedFile::Config, SavedFile::FavouriteList, SavedFile::DownloadList}) {
        if (fileName(f) == name) {
            file = f;
            return true;
        }
    }
    return false;
}

QString configValue(bool second) {
    // One character against 20000, so a cut-short long value can never equal the short one.
    return second ? QString(20000, u'长') : QStringLiteral("短");
}

std::vector<favourites::Row> listRows(bool second) {
    std::vector<favourites::Row> rows;
    // 400 rows against 3, with the same size gap as the Config value.
    const int count = second ? 400 : 3;
    for (int i = 0; i < count; ++i)
        rows.push_back(
            favourites::rowFromLine(QStringLiteral("%1|歌曲%2|歌手%3|专辑|vst://remotehost/music/%2.wma")
                                        .arg(1000000 + i)
                                        .arg(i)
                                        .arg(second)));
    return rows;
}

std::vector<downloads::Task> downloadTasks(bool second) {
    std::vector<downloads::Task> tasks;
    // 300 tasks against 2; every task carries the same fields except its numbered name.
    const int count = second ? 300 : 2;
    for (int i = 0; i < count; ++i)
        tasks.push_back({QStringLiteral("歌手-歌曲%1.wma").arg(i), QStringLiteral("3.3MB"),
                         QStringLiteral("1.2MB"), QStringLiteral("12.5KB"), QStringLiteral("36%"),
                         QStringLiteral("/home/u/My Download|bXVzaWMveC53bWE="),
                         downloads::TaskState::Waiting});
    return tasks;
}

bool saveVersion(SavedFile file, const fs::path& path, config::ConfigDocument& config, bool second) {
    switch (file) {
    case SavedFile::Config:
        // The value is written into the loaded document first, and only a successful write goes on
        // to save it.
        return config.write(config::Key::CurrentList, configValue(second)) && config.save();
    case SavedFile::FavouriteList: return favourites::writeRows(path, listRows(second));
    case SavedFile::DownloadList: return downloads::writeTasks(path, downloadTasks(second));
    }
    return false;
}

}  // namespace tb::savetest
