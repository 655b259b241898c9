#include "platform/mpvprobe.h"

#include "platform/mpvlibrary.h"
#include "platform/mpvplayer.h"

#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>

namespace tb::platform {

namespace {

// Here, in this process: the version when a handle can be made, else 0. A child about to
// end keeps its handle: the parent waits for the answer, not for mpv's teardown.
unsigned long checkHere(bool ending) {
    return MpvPlayer::isAvailable(ending) ? MpvLibrary::shared()->clientApiVersion() : 0;
}

}  // namespace

MpvProbe MpvProbe::start() {
    MpvProbe probe;
    int ends[2];
    if (pipe(ends) != 0)
        return probe;
    const pid_t child = fork();
    if (child == 0) {
        close(ends[0]);
        const unsigned long version = checkHere(true);
        // _exit: the copied parent state (buffers, exit handlers) is not the child's to run,
        // and mpv's threads end with the process.
        const bool written = write(ends[1], &version, sizeof version) == ssize_t(sizeof version);
        _exit(written ? 0 : 1);
    }
    close(ends[1]);
    if (child < 0) {
        close(ends[0]);
        return probe;
    }
    probe.child_ = child;
    probe.answer_ = ends[0];
    return probe;
}

unsigned long MpvProbe::wait() {
    if (child_ < 0)
        return checkHere(false);
    unsigned long version = 0;
    ssize_t got = 0;
    do {
        got = read(answer_, &version, sizeof version);
    } while (got < 0 && errno == EINTR);
    if (got != ssize_t(sizeof version))
        version = 0;
    close(answer_);
    while (waitpid(child_, nullptr, 0) < 0 && errno == EINTR) {
    }
    child_ = -1;
    answer_ = -1;
    return version;
}

}  // namespace tb::platform
