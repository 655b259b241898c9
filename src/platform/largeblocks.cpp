#include "platform/largeblocks.h"

#include <malloc.h>

namespace tb::platform {

void mapLargeBlocksAlone() {
    // Setting it also stops glibc's dynamic adjustment of this and the trim threshold.
    mallopt(M_MMAP_THRESHOLD, 4 * 1024 * 1024);
}

}  // namespace tb::platform
