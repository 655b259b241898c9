/*
 * Records each level set, oldest first, and keeps the newest as the current one.
 */
#include "support/recordingvolume.h"

namespace tb::test {

void RecordingVolume::setLevel(Level level) {
    current = level;
    sets.push_back(level);
}

}  // namespace tb::test
