#include "core/favourites/listfolder.h"

#include "base/files.h"
#include "base/text.h"
#include "core/favourites/listname.h"

#include <algorithm>
#include <system_error>

namespace tb::favourites {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kFolder = "Mls";
constexpr std::string_view kSuffix = ".Mls";

bool hasListSuffix(const std::string& name) {
    return name.size() > kSuffix.size() &&
           base::equalsIgnoreCase(std::string_view(name).substr(name.size() - kSuffix.size()), kSuffix);
}

}  // namespace

ListFolder::ListFolder(fs::path appDir)
    : appDir_(std::move(appDir)) {}

fs::path ListFolder::path() const {
    if (const auto found = base::findIgnoringCase(appDir_, kFolder))
        return *found;
    return appDir_ / kFolder;
}

bool ListFolder::ensure() const {
    const fs::path folder = path();
    std::error_code ec;
    if (fs::is_directory(folder, ec))
        return true;
    fs::create_directories(folder, ec);
    return !ec && fs::is_directory(folder, ec);
}

QStringList ListFolder::names() const {
    QStringList names;
    std::error_code ec;
    fs::directory_iterator it(path(), ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        std::error_code typeError;
        if (!it->is_regular_file(typeError))
            continue;
        const std::string fileName = it->path().filename().string();
        if (!hasListSuffix(fileName))
            continue;
        const std::string stem = fileName.substr(0, fileName.find('.'));
        const QString name = QString::fromStdString(stem);
        // ".Mls" alone names nothing a menu could show; a name that would not lead back to
        // this file (bytes that are not UTF-8, a byte-order mark, a control character) is
        // not offered, so no list is ever saved over it under another name.
        if (!name.isEmpty() && name.toStdString() == stem && isSafeListName(name))
            names.append(name);
    }
    // The directory's own order is arbitrary here; sorted, the menus stay the same from run to run.
    std::sort(names.begin(), names.end());
    names.removeDuplicates();
    if (names.isEmpty())
        names.append(kDefaultList);
    return names;
}

fs::path ListFolder::file(const QString& name) const {
    // A name that could lead out of the folder has no file: never another list's.
    if (!isSafeListName(name))
        return {};
    const fs::path folder = path();
    const std::string fileName = name.toStdString() + std::string(kSuffix);
    if (const auto found = base::findIgnoringCase(folder, fileName))
        return *found;
    return folder / fileName;
}

}  // namespace tb::favourites
