/*
 * Holds a downloaded installer by file descriptors from creation to launch. The constructor makes
 * a fresh owner-only file, write() appends to it, and finishWriting() syncs it and swaps the
 * writer for a read-only descriptor on the same inode. contents() reads the file back through that
 * descriptor, keepAs() makes it executable and renames it, start() runs it through
 * /proc/<pid>/fd/<n>, and wait() polls until it ends. Each step checks the descriptor the step
 * before leaves, so they must come in that order. Unless the file is kept, discard() or the
 * destructor unlinks it.
 */
#include "core/update/installerfile.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <random>
#include <thread>

// posix_spawn takes the environment explicitly; the child gets this process's own.
extern char** environ;

namespace tb::update {

namespace {

// Two 32-bit draws printed as 16 hex digits, plus the terminating null, fill the 17 chars.
std::string randomName() {
    std::random_device random;
    char text[17];
    std::snprintf(text, sizeof text, "%08x%08x", random(), random());
    return text;
}

// Resetting to -1 lets a later call, such as discard() after finishWriting(), skip a descriptor
// already closed.
void closeFd(int& fd) {
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

}  // namespace

InstallerFile::InstallerFile(const std::string& dir, const std::string& stem) {
    // O_EXCL makes an existing name fail rather than reuse that file, and O_NOFOLLOW refuses a
    // link; up to 8 fresh names are tried.
    for (int attempt = 0; attempt < 8 && writer_ < 0; ++attempt) {
        path_ = dir + stem + '.' + randomName() + ".part";
        writer_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    }
    // A name that was never ours is never removed.
    if (writer_ < 0)
        kept_ = true;
}

InstallerFile::~InstallerFile() {
    discard();
}

bool InstallerFile::write(const char* data, std::size_t size) {
    // Loops because write() may take fewer bytes than asked. EINTR retries, and a zero or error
    // return fails. Once writer_ is -1, any bytes left make the result false.
    while (size > 0 && writer_ >= 0) {
        const ssize_t done = ::write(writer_, data, size);
        if (done < 0 && errno == EINTR)
            continue;
        if (done <= 0)
            return false;
        data += done;
        size -= std::size_t(done);
    }
    return size == 0;
}

bool InstallerFile::finishWriting() {
    if (writer_ < 0)
        return false;
    struct stat written {};
    // The data is synced before the reader is opened; the writer's device and inode then identify
    // the file written.
    if (::fsync(writer_) != 0 || ::fstat(writer_, &written) != 0)
        return false;
    // The same file, read-only: opened by name, then checked to be the file written.
    const int reader = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    struct stat opened {};
    if (reader < 0 || ::fstat(reader, &opened) != 0 || opened.st_dev != written.st_dev ||
        opened.st_ino != written.st_ino) {
        if (reader >= 0)
            ::close(reader);
        return false;
    }
    // The writer is closed here because the file cannot be run while it is open for writing.
    closeFd(writer_);
    reader_ = reader;
    return true;
}

std::optional<std::string> InstallerFile::contents() const {
    if (reader_ < 0)
        return std::nullopt;
    std::string bytes;
    char block[1 << 16];
    // pread at an explicit offset leaves the descriptor's position alone, so contents() can be
    // called more than once; it reads 64 KiB per call.
    for (off_t at = 0;;) {
        const ssize_t got = ::pread(reader_, block, sizeof block, at);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return std::nullopt;
        if (got == 0)
            return bytes;
        bytes.append(block, std::size_t(got));
        at += got;
    }
}

bool InstallerFile::keepAs(const std::string& path) {
    // The mode is set through the descriptor, not the name, so it always reaches the file that was
    // written.
    if (reader_ < 0 || ::fchmod(reader_, 0755) != 0)
        return false;
    // The name is for the user's eyes and the installer's own folder; what runs is the
    // descriptor. A name that no longer leads to this file is not given on.
    struct stat ours {
    }, named{};
    // The rename happens only while the current name still leads to this inode; otherwise path_
    // keeps the old name. Either way the file is kept and the result is true.
    if (::fstat(reader_, &ours) == 0 && ::lstat(path_.c_str(), &named) == 0 && ours.st_dev == named.st_dev &&
        ours.st_ino == named.st_ino && ::rename(path_.c_str(), path.c_str()) == 0)
        path_ = path;
    kept_ = true;
    return true;
}

void InstallerFile::discard() {
    // kept_ is set afterwards, so the name is unlinked at most once, even when the destructor
    // follows an explicit discard().
    if (!kept_ && !path_.empty())
        ::unlink(path_.c_str());
    kept_ = true;
    closeFd(writer_);
    closeFd(reader_);
}

pid_t InstallerFile::start() const {
    // Only a kept file runs, so keepAs() must come first.
    if (reader_ < 0 || !kept_)
        return -1;
    // Through this process's own descriptor, which stays open while the child runs: a script's
    // interpreter opens the same path again.
    const std::string self = "/proc/" + std::to_string(::getpid()) + "/fd/" + std::to_string(reader_);
    std::string name = "setup";
    char* argv[] = {name.data(), nullptr};
    // In the program folder, as an installer started from there would be.
    posix_spawn_file_actions_t actions;
    if (::posix_spawn_file_actions_init(&actions) != 0)
        return -1;
    // With no "/" in the path, rfind gives npos and npos + 1 wraps to 0, so dir is empty and no
    // chdir is added.
    const std::string dir = path_.substr(0, path_.rfind('/') + 1);
    pid_t child = -1;
    const bool started =
        (dir.empty() || ::posix_spawn_file_actions_addchdir_np(&actions, dir.c_str()) == 0) &&
        ::posix_spawn(&child, self.c_str(), &actions, nullptr, argv, environ) == 0;
    ::posix_spawn_file_actions_destroy(&actions);
    return started ? child : -1;
}

// Polls every 20 ms with WNOHANG so a stop request is seen. On a stop, or on a waitpid error other
// than EINTR, the default Abandoned outcome is returned and the child is not reaped.
InstallerFile::Outcome InstallerFile::wait(pid_t child, std::stop_token stop) {
    Outcome outcome;
    while (!stop.stop_requested()) {
        int status = 0;
        const pid_t done = ::waitpid(child, &status, WNOHANG);
        if (done == child) {
            if (WIFEXITED(status)) {
                outcome.kind = Outcome::Kind::Exited;
                outcome.code = WEXITSTATUS(status);
            } else {
                outcome.kind = Outcome::Kind::Killed;
                // A status that is neither an exit nor a signal is reported as Killed with code 0.
                outcome.code = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
            }
            return outcome;
        }
        if (done < 0 && errno != EINTR)
            return outcome;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return outcome;
}

}  // namespace tb::update
