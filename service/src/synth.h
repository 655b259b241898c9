#pragma once
// Turns a melody into sound: a few harmonics under an envelope, a little echo for room.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "melody.h"

namespace tb::service {

// The instrument a melody is played on.
enum class Timbre { Piano, Flute, Bell };

class Synth {
public:
    // Samples per second of everything the service renders.
    static constexpr int kSampleRate = 22050;

    // "piano", "flute" or "bell".
    static std::optional<Timbre> timbreNamed(std::string_view name);

    // The whole melody as 16-bit mono samples at kSampleRate, peaks kept below full scale.
    static std::vector<int16_t> render(const Melody& melody, Timbre timbre);

    // How many samples render() gives for `melody`, known without rendering.
    static size_t sampleCount(const Melody& melody);
};

}  // namespace tb::service
