/*
 * Precomputes the pause list from the plan; dropped() then walks it one entry per attempt, using a
 * single-shot timer whose timeout fires attemptDue.
 */
#include "core/playback/reconnect.h"

#include <algorithm>

namespace tb::playback {

using std::chrono::milliseconds;

Reconnect::Reconnect(QObject* parent)
    : QObject(parent),
      pauses_(pauses(plan_)) {
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, &Reconnect::attemptDue);
}

void Reconnect::setPlan(const ReconnectPlan& plan) {
    plan_ = plan;
    pauses_ = pauses(plan_);
}

std::vector<milliseconds> Reconnect::pauses(const ReconnectPlan& plan) {
    std::vector<milliseconds> out;
    milliseconds waited{0};
    // The first pause is clamped into 0..longest, with a negative longest counting as 0.
    milliseconds next =
        std::clamp(plan.firstPause, milliseconds(0), std::max(plan.longestPause, milliseconds(0)));
    // With the default plan this gives 1, 2, 4, 8 and 16 s, then 30 s eight times: 13 pauses
    // adding to 271 s, since one more would pass 300 s.
    while (waited + next <= plan.giveUpAfter) {
        out.push_back(next);
        waited += next;
        // Doubling a pause of 0 would never reach the give-up time.
        next = std::min(std::max(next * 2, milliseconds(1)), std::max(plan.longestPause, milliseconds(1)));
    }
    return out;
}

bool Reconnect::dropped() {
    if (timer_.isActive())
        return true;
    // The list is used up, so the run ends and attempts restart from the first pause.
    if (attempts_ >= int(pauses_.size())) {
        cancel();
        return false;
    }
    timer_.start(pauses_[size_t(attempts_)]);
    ++attempts_;
    return true;
}

milliseconds Reconnect::pause() const {
    return attempts_ == 0 ? milliseconds(0) : pauses_[size_t(attempts_ - 1)];
}

void Reconnect::connected() {
    attempts_ = 0;
}

void Reconnect::cancel() {
    timer_.stop();
    attempts_ = 0;
}

}  // namespace tb::playback
