#include "synth.h"

#include <algorithm>
#include <cmath>

namespace tb::service {

namespace {

constexpr double kTwoPi = 6.283185307179586;

struct Voice {
    double partials[5];  // amplitude of harmonics 1 to 5
    double attack;       // seconds to full level
    double decay;        // per-second decay rate of the fundamental; higher harmonics fade faster
    double sustain;      // level the decay settles at (0: fades out like a struck string)
    double vibrato;      // depth as a fraction of the frequency
};

Voice voiceOf(Timbre t) {
    switch (t) {
    case Timbre::Flute: return {{1.0, 0.22, 0.09, 0.03, 0.0}, 0.06, 1.2, 0.75, 0.004};
    case Timbre::Bell: return {{1.0, 0.12, 0.35, 0.0, 0.08}, 0.004, 3.0, 0.0, 0.0};
    case Timbre::Piano: break;
    }
    return {{1.0, 0.45, 0.22, 0.12, 0.05}, 0.008, 1.4, 0.0, 0.0};
}

}  // namespace

std::optional<Timbre> Synth::timbreNamed(std::string_view name) {
    if (name == "piano")
        return Timbre::Piano;
    if (name == "flute")
        return Timbre::Flute;
    if (name == "bell")
        return Timbre::Bell;
    return std::nullopt;
}

size_t Synth::sampleCount(const Melody& melody) {
    return static_cast<size_t>(std::ceil(melody.seconds() * kSampleRate)) + 1;
}

std::vector<int16_t> Synth::render(const Melody& melody, Timbre timbre) {
    const Voice v = voiceOf(timbre);
    const double rate = kSampleRate;
    const double release = 0.08;
    std::vector<float> mix(sampleCount(melody), 0.0f);

    for (const TimedNote& n : melody.performance()) {
        // Notes let go a little early, so repeated notes are heard as two.
        const double held = std::max(0.03, n.length * 0.92);
        const size_t first = static_cast<size_t>(n.start * rate);
        const size_t count = static_cast<size_t>((held + release) * rate);
        double phase[5] = {0, 0, 0, 0, 0};
        for (size_t i = 0; i < count && first + i < mix.size(); ++i) {
            const double t = i / rate;
            double env = t < v.attack ? t / v.attack : 1.0;
            if (t > held)
                env *= std::max(0.0, 1.0 - (t - held) / release);
            const double f =
                n.frequency * (1.0 + v.vibrato * std::sin(kTwoPi * 5.0 * t) * std::min(1.0, t / 0.3));
            double s = 0;
            for (int k = 0; k < 5; ++k) {
                phase[k] += kTwoPi * f * (k + 1) / rate;
                if (v.partials[k] == 0)
                    continue;
                const double fade = v.sustain + (1.0 - v.sustain) * std::exp(-t * v.decay * (1.0 + 0.6 * k));
                s += v.partials[k] * fade * std::sin(phase[k]);
            }
            mix[first + i] += static_cast<float>(env * s);
        }
    }

    // A single feedback echo stands in for a room.
    const size_t delay = static_cast<size_t>(0.11 * rate);
    for (size_t i = delay; i < mix.size(); ++i)
        mix[i] += 0.22f * mix[i - delay];

    float peak = 0;
    for (float s : mix)
        peak = std::max(peak, std::abs(s));
    const double gain = peak > 0 ? 0.8 * 32767.0 / peak : 0.0;
    std::vector<int16_t> out(mix.size());
    for (size_t i = 0; i < mix.size(); ++i)
        out[i] = static_cast<int16_t>(std::lround(mix[i] * gain));
    return out;
}

}  // namespace tb::service
