#pragma once
// The system's wave-output volume: the mixer of the first sound output device, as a
// left and a right channel from 0 to 65535.

namespace tb::ports {

class Volume {
public:
    // Both channels of the device, 0 to 65535 each.
    struct Level {
        int left = 0;   // left channel
        int right = 0;  // right channel
    };

    virtual ~Volume() = default;

    // Whether a mixer exists to read and set. Without one, level() is zero and
    // setLevel() does nothing; the caller then turns to the player's own volume.
    virtual bool available() const = 0;
    // The device's volume as it stands now (another program may have changed it).
    virtual Level level() const = 0;
    // Sets both channels; values outside 0..65535 are clamped.
    virtual void setLevel(Level level) = 0;
};

}  // namespace tb::ports
