#pragma once
// The start-up check that libmpv can be made, run in a child process. Asked in the client
// itself, the check would leave libmpv and its couple of hundred libraries loaded (some
// 40 MiB resident) long before anything plays; the child takes them with it when it ends,
// and it runs while the client sets up its application object.

#include <sys/types.h>

namespace tb::platform {

class MpvProbe {
public:
    // Forks the check off. Call before any thread is started (at the top of main): the
    // child must be a copy of a single-threaded process.
    static MpvProbe start();

    // Waits for the child's answer: the libmpv client API version, 0 when no handle could
    // be made. Without a child (fork failed) the check runs here.
    unsigned long wait();

private:
    pid_t child_ = -1;  // the checking process, -1 when none
    int answer_ = -1;   // read end of the pipe the child writes its answer to
};

}  // namespace tb::platform
