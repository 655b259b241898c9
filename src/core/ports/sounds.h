#pragma once
// Notice sounds, played without waiting for them.

#include <QString>

namespace tb::ports {

class Sounds {
public:
    virtual ~Sounds() = default;
    // Starts playing the sound file at `path`; a file that cannot be played gives the
    // desktop's default alert sound instead.
    virtual void play(const QString& path) = 0;
};

}  // namespace tb::ports
