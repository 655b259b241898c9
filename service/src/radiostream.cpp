/*
 * Serves one listener. The constructor starts the loop at the point the station has reached. next
 * hands out the header and then samples, wrapping round the loop. waitBeforeNext paces calls to
 * next against the audio already sent.
 */
#include "radiostream.h"

#include <algorithm>

#include "synth.h"
#include "wav.h"

namespace tb::service {

namespace {

constexpr size_t kHeaderBytes = 44;
constexpr size_t kBytesPerSecond = Synth::kSampleRate * 2;

}  // namespace

RadioStream::RadioStream(AudioLibrary::Samples loop, Clock::time_point onAir)
    : loop_(std::move(loop)),
      started_(Clock::now()) {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(started_ - onAir).count();
    // Elapsed milliseconds become a sample index, and a negative elapsed time counts as 0; the
    // modulo needs a non-empty loop.
    position_ = static_cast<size_t>(std::max<long long>(0, ms) * Synth::kSampleRate / 1000) % loop_->size();
}

RadioStream::Clock::duration RadioStream::waitBeforeNext() const {
    if (sent_ < kHeaderBytes)
        return Clock::duration::zero();
    // Due is the time at which the audio sent so far would finish playing, less the lead; after 10
    // s of samples it falls 4 s after connecting.
    const auto due = started_ +
                     std::chrono::microseconds((sent_ - kHeaderBytes) * 1000000 / kBytesPerSecond) -
                     std::chrono::seconds(kLeadSeconds);
    const auto now = Clock::now();
    return due > now ? due - now : Clock::duration::zero();
}

std::string RadioStream::next(size_t maxBytes) {
    std::string out;
    if (sent_ == 0)
        out = wavHeader(0xFFFFFFFFu, Synth::kSampleRate);
    // At least one sample goes out on each call, and an odd maxBytes rounds down to whole two-byte
    // samples.
    size_t samples = std::max<size_t>(1, maxBytes / 2);
    while (samples > 0) {
        const size_t n = std::min(samples, loop_->size() - position_);
        out += pcmBytes(loop_->data() + position_, n);
        position_ = (position_ + n) % loop_->size();
        samples -= n;
    }
    sent_ += out.size();
    return out;
}

}  // namespace tb::service
