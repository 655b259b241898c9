#pragma once
// How the process's heap treats large blocks, set once at start before any thread runs.

namespace tb::platform {

// Makes every block of 4 MiB or more a mapping of its own, returned to the system when it is
// freed. glibc otherwise raises that threshold to the size of each large block freed (up to
// 32 MiB), and from then on such blocks come from the heap of the thread that asked and stay
// resident there: libmpv zeroes a 10 MiB probe buffer on its opener thread for every file it
// opens, so each new thread's heap kept another 10 MiB.
void mapLargeBlocksAlone();

}  // namespace tb::platform
