#pragma once
// The start-up check that libmpv is installed, made without loading it. Loading it would
// pull in its couple of hundred libraries (over 100 ms of dynamic loading and some 40 MiB
// resident) before the first window, for a client that has not played anything yet. The
// library is looked up as the dynamic loader would look it up, and its client API version
// read from the name of the file. A library that is there but cannot be loaded is met at
// the first play, which fails like any item that cannot be opened.

#include "platform/librarysearch.h"

namespace tb::platform {

class MpvProbe {
public:
    // The client API version of the libmpv `search` finds, as mpv_client_api_version()
    // gives it ((major << 16) | minor); 0 when none is found.
    static unsigned long installedVersion(const LibrarySearch& search = LibrarySearch::ofThisProcess());
};

}  // namespace tb::platform
