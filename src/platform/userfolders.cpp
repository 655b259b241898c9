/*
 * Finds the user's home and checks or makes folders that only this user may use; makePrivateFolder
 * ends with isPrivateFolder's test, so both agree on what private means.
 */
#include "platform/userfolders.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cstdlib>

namespace tb::platform {

std::filesystem::path userHome() {
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/')
        return home;
    if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir && entry->pw_dir[0] == '/')
        return entry->pw_dir;
    return {};
}

bool isPrivateFolder(const std::filesystem::path& dir) {
    struct stat st {};
    // lstat refuses a link even to a directory; mode 0700 passes, 0750 fails.
    return !dir.empty() && ::lstat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid() &&
           (st.st_mode & 077) == 0;
}

bool makePrivateFolder(const std::filesystem::path& dir) {
    if (dir.empty() || !dir.is_absolute())
        return false;
    std::error_code ec;
    // Errors are ignored here; the final check decides.
    std::filesystem::create_directories(dir, ec);
    struct stat st {};
    // Only a directory of this user's own is tightened; anything else is left as found.
    if (::lstat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid())
        ::chmod(dir.c_str(), 0700);
    return isPrivateFolder(dir);
}

}  // namespace tb::platform
