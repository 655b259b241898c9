#pragma once
// A mixer that records what it is set to; `present` false plays a machine without one.

#include "core/ports/volume.h"

#include <vector>

namespace tb::test {

class RecordingVolume : public ports::Volume {
public:
    bool available() const override { return present; }
    Level level() const override { return current; }
    void setLevel(Level level) override;

    bool present = true;      // whether the mixer exists
    Level current;            // the level it stands at
    std::vector<Level> sets;  // every level set, oldest first
};

}  // namespace tb::test
