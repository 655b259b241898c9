#pragma once
// One listener's endless radio stream: a WAV header of unknown length, then the station's loop
// round and round, joined where the station "is" now, and paced to real time.

#include <chrono>
#include <cstddef>
#include <string>

#include "audiolibrary.h"

namespace tb::service {

class RadioStream {
public:
    using Clock = std::chrono::steady_clock;

    // How far a stream runs ahead of real time. Players probe a few seconds of a stream
    // before they start, so a listener gets that much at once.
    static constexpr int kLeadSeconds = 6;

    // `onAir` is when the station started playing; a listener joins it at the current point.
    RadioStream(AudioLibrary::Samples loop, Clock::time_point onAir);

    // How long to wait before the next chunk may go out; zero when it may go now.
    // The stream runs a little ahead of real time, so a player's buffer fills at once.
    Clock::duration waitBeforeNext() const;

    // The next bytes of the stream: the header first, then up to `maxBytes` of samples.
    std::string next(size_t maxBytes);

    // Bytes handed out so far, header included.
    size_t sent() const { return sent_; }

private:
    AudioLibrary::Samples loop_;  // the station's samples, never empty
    size_t position_;             // next sample of loop_ to send
    Clock::time_point started_;   // when this listener connected
    size_t sent_ = 0;             // bytes handed out
};

}  // namespace tb::service
