/*
 * Copies the shipped dist/ folder recursively into a temporary directory, then deletes its
 * CMakeLists.txt so only the installed files remain.
 */
#include "support/appdir.h"

#include <QFile>

#include <filesystem>

namespace tb::test {

AppDir::AppDir() {
    std::filesystem::copy(std::filesystem::path(TONEBROOK_SOURCE_DIR) / "dist", dir_.path().toStdString(),
                          std::filesystem::copy_options::recursive);
    QFile::remove(path() + "CMakeLists.txt");
}

}  // namespace tb::test
