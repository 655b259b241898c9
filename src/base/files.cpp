#include "base/files.h"

#include "base/gbk.h"
#include "base/text.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#include <atomic>
#include <cerrno>
#include <string>

namespace tb::base {

namespace fs = std::filesystem;

namespace {

bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

constexpr std::string_view kTemporaryInfix = ".tmp.";
// The longest file name Linux file systems take, in bytes.
constexpr size_t kMaxFileName = 255;

// Opens a new, unique temporary file beside `target`, with `mode` under the umask.
int openTemporary(const fs::path& target, fs::path& tempPath, mode_t mode) {
    static std::atomic<unsigned> counter{0};
    const fs::path dir = target.has_parent_path() ? target.parent_path() : fs::path(".");
    // The target's name is cut where the whole would pass NAME_MAX, so a file whose name
    // nearly fills it can still be replaced. Bytes, not characters: the name is only a prefix.
    std::string name = target.filename().string();
    constexpr size_t kRoom = 1 + kTemporaryInfix.size() + 10 + 1 + 10;  // ".", infix, pid, ".", counter
    if (name.size() + kRoom > kMaxFileName)
        name.resize(kMaxFileName - kRoom);
    for (int attempt = 0; attempt < 100; ++attempt) {
        tempPath = dir / ("." + name + std::string(kTemporaryInfix) + std::to_string(::getpid()) + "." +
                          std::to_string(counter.fetch_add(1)));
        const int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

bool allDigits(std::string_view text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// The process id in a name openTemporary makes; nullopt for any other name.
std::optional<pid_t> temporaryOwner(std::string_view name) {
    const size_t infix = name.rfind(kTemporaryInfix);
    if (!name.starts_with('.') || infix == std::string_view::npos || infix < 2)
        return std::nullopt;
    const std::string_view numbers = name.substr(infix + kTemporaryInfix.size());
    const size_t dot = numbers.find('.');
    if (dot == std::string_view::npos || !allDigits(numbers.substr(0, dot)) ||
        !allDigits(numbers.substr(dot + 1)) || dot > 9)
        return std::nullopt;
    return static_cast<pid_t>(std::stol(std::string(numbers.substr(0, dot))));
}

bool processRuns(pid_t pid) {
    return pid > 0 && (::kill(pid, 0) == 0 || errno == EPERM);
}

void syncDirectory(const fs::path& dir) {
    const int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

}  // namespace

std::optional<std::string> readFile(const fs::path& path, uint64_t limit) {
    // O_NONBLOCK: a FIFO planted under a file's name must not hang the reader in open().
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return std::nullopt;
    std::string bytes;
    struct stat st {};
    // Only regular files are read: a FIFO, device or socket has no end to wait for.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    // The string grows with what is read, never with what the file claims.
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0)
            break;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            ::close(fd);
            return std::nullopt;
        }
        if (uint64_t(n) > limit - bytes.size()) {  // never more than `limit` is held
            ::close(fd);
            return std::nullopt;
        }
        bytes.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    return bytes;
}

int openOwnFolder(const fs::path& path) {
    const fs::path name = path.filename();
    if (name.empty() || name == "." || name == "..")
        return -1;
    const fs::path parentPath = path.has_parent_path() ? path.parent_path() : fs::path(".");
    const int parent = ::open(parentPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (parent < 0)
        return -1;
    const int folder = ::openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    ::close(parent);
    return folder;
}

bool replaceFile(const fs::path& path, std::string_view bytes, bool privateFile) {
    if (path.empty() || !path.has_filename())
        return false;
    // A link planted in one of the program's folders must not send the bytes elsewhere:
    // the rename replaces the link itself, never the file it points at.
    const fs::path& target = path;

    struct stat old {};
    const bool existed = ::lstat(target.c_str(), &old) == 0;

    fs::path temp;
    // What the programs write is the user's own: settings, lists and lyrics are not for
    // other users to read. A file being replaced keeps only its owner's bits.
    const int fd = openTemporary(target, temp, 0600);
    if (fd < 0)
        return false;
    bool ok = writeAll(fd, bytes);
    if (ok && existed && S_ISREG(old.st_mode) && !privateFile)
        (void)::fchmod(fd, old.st_mode & 0700);  // best effort: the content matters more
    ok = ok && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    ok = ok && ::rename(temp.c_str(), target.c_str()) == 0;
    if (!ok) {
        ::unlink(temp.c_str());
        return false;
    }
    syncDirectory(target.parent_path());
    return true;
}

void removeStaleTemporaries(const fs::path& dir) {
    std::error_code ec;
    fs::directory_iterator it(dir, ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const auto owner = temporaryOwner(it->path().filename().string());
        std::error_code typeError;
        if (!owner || !it->is_regular_file(typeError) || it->is_symlink(typeError))
            continue;
        if (*owner == ::getpid() || !processRuns(*owner))
            ::unlink(it->path().c_str());
    }
}

std::optional<std::vector<std::string>> readGbkLines(const fs::path& path, uint64_t limit) {
    const auto bytes = readFile(path, limit);
    if (!bytes)
        return std::nullopt;
    // No GBK or GB18030 sequence contains CR or LF, and a sequence cut off by a line end
    // decodes the same whether the line stands alone or not: the bytes are split first and
    // each line decoded on its own, with no decoded copy of the whole file.
    // CR LF ends a line, and so does a lone LF or a lone CR (old editors write those).
    std::vector<std::string> lines;
    const std::string_view text = *bytes;
    size_t start = 0;
    size_t at = 0;
    while (at < text.size()) {
        if (text[at] != '\r' && text[at] != '\n') {
            ++at;
            continue;
        }
        lines.push_back(fromGbk(text.substr(start, at - start)));
        at += text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n' ? 2 : 1;
        start = at;
    }
    if (start < text.size())
        lines.push_back(fromGbk(text.substr(start)));
    return lines;
}

bool writeGbkLines(const fs::path& path, const std::vector<std::string>& lines) {
    // Encoded line by line into one buffer; CR and LF pass through the encoding unchanged.
    size_t length = 0;
    for (const std::string& line : lines)
        length += line.size() + 2;
    std::string bytes;
    bytes.reserve(length);
    for (const std::string& line : lines) {
        appendGbk(line, bytes);
        bytes += "\r\n";
    }
    return replaceFile(path, bytes);
}

std::optional<fs::path> findIgnoringCase(const fs::path& dir, std::string_view name) {
    std::error_code ec;
    fs::directory_iterator it(dir, ec);
    if (ec)
        return std::nullopt;
    // An exact match wins; among case variants the smallest name, so the answer does not
    // depend on directory order.
    std::optional<fs::path> best;
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const fs::path& entry = it->path();
        const std::string entryName = entry.filename().string();
        if (entryName == name)
            return entry;
        if (equalsIgnoreCase(entryName, name) && (!best || entryName < best->filename().string()))
            best = entry;
    }
    return best;
}

}  // namespace tb::base
