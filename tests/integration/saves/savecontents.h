#pragma once
// The two contents the killed-save test alternates between, for each of the three files
// the client rewrites whole. The saving child and the test make them with the same code.

#include "core/config/configdocument.h"
#include "core/downloads/downloadlistmodel.h"
#include "core/favourites/listfile.h"

#include <filesystem>
#include <string>
#include <vector>

namespace tb::savetest {

// The files that are saved in a loop.
enum class SavedFile {
    Config,         // Config.xml beside the program
    FavouriteList,  // one ".Mls" list in the Mls folder
    DownloadList,   // download.list beside the program
};

// The file's path inside the program folder `appDir`.
std::filesystem::path savedPath(const std::filesystem::path& appDir, SavedFile file);

// The name the child is told on its command line, and back.
std::string fileName(SavedFile file);
bool fileFromName(const std::string& name, SavedFile& file);

// The Config.xml value of version `second` (false: a short one, true: a long one), so a
// file cut short or mixed from both can never pass for either.
QString configValue(bool second);
std::vector<favourites::Row> listRows(bool second);
std::vector<downloads::Task> downloadTasks(bool second);

// Saves version `second` of `file` through the client's own writers. For Config.xml
// `config` is the loaded document that is written and saved.
bool saveVersion(SavedFile file, const std::filesystem::path& path, config::ConfigDocument& config,
                 bool second);

}  // namespace tb::savetest
