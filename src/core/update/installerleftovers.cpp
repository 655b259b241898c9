/*
 * Removes the temporary files an interrupted installer leaves, named by a prefix plus its process
 * id, once that process is gone. owner() takes the id from the name, alive() probes it with signal
 * 0, and each entry is checked by fstatat against the folder's descriptor without following links.
 */
#include "core/update/installerleftovers.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <optional>
#include <string_view>

namespace tb::update {
namespace {

constexpr std::string_view kPrefixes[] = {".Tonebrook.setup.", ".Config.xml.setup.", "Config.xml.setup."};

// The process id a leftover's name ends with; nullopt for any other name.
std::optional<pid_t> owner(std::string_view name) {
    for (const std::string_view prefix : kPrefixes) {
        if (!name.starts_with(prefix))
            continue;
        const std::string_view digits = name.substr(prefix.size());
        // The digits must be non-empty, at most 10 long and without a leading zero, so each id has
        // exactly one spelling; a name ending in "setup.0123" is skipped.
        if (digits.empty() || digits.size() > 10 || digits[0] == '0')
            return std::nullopt;
        long long pid = 0;
        for (const char c : digits) {
            if (c < '0' || c > '9')
                return std::nullopt;
            pid = pid * 10 + (c - '0');
        }
        // Ten digits can exceed INT_MAX, so the value is checked as a long long before narrowing.
        if (pid > INT_MAX)
            return std::nullopt;
        return pid_t(pid);
    }
    return std::nullopt;
}

bool alive(pid_t pid) {
    // EPERM means the process exists but belongs to another user, so it counts as alive; this
    // process's own id is always alive.
    return pid == ::getpid() || ::kill(pid, 0) == 0 || errno == EPERM;
}

}  // namespace

void removeInstallerLeftovers(const std::filesystem::path& dir) {
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    DIR* listing = ::fdopendir(fd);
    if (!listing) {
        ::close(fd);
        return;
    }
    while (const dirent* entry = ::readdir(listing)) {
        const auto pid = owner(entry->d_name);
        if (!pid)
            continue;
        struct stat st {};
        // The name itself, never where a link leads; only the user's own plain files.
        if (::fstatat(fd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode) ||
            st.st_uid != ::geteuid() || alive(*pid))
            continue;
        ::unlinkat(fd, entry->d_name, 0);
    }
    ::closedir(listing);
}

}  // namespace tb::update
