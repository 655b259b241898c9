#pragma once
// The retries of a radio station whose stream ended or failed while the user still listens:
// a pause before each attempt that doubles from the first up to the longest, until the
// pauses would add up to more than the give-up time. It counts and waits; what an attempt
// does is the caller's.

#include <QObject>
#include <QTimer>

#include <chrono>
#include <vector>

namespace tb::playback {

// How long to wait between attempts, and when to stop trying.
struct ReconnectPlan {
    std::chrono::milliseconds firstPause{1000};                      // before the first attempt
    std::chrono::milliseconds longestPause{30000};                   // the doubling stops here
    std::chrono::milliseconds giveUpAfter{std::chrono::minutes(5)};  // the most waited in all
};

class Reconnect : public QObject {
    Q_OBJECT
public:
    explicit Reconnect(QObject* parent = nullptr);

    void setPlan(const ReconnectPlan& plan);
    const ReconnectPlan& plan() const { return plan_; }
    // Every pause of a run in order: doubling from the first (at least 1 ms after it) up to
    // the longest, as many as fit into the give-up time.
    static std::vector<std::chrono::milliseconds> pauses(const ReconnectPlan& plan);

    // The stream dropped: waits the next pause and then fires attemptDue. While a pause
    // runs a further drop changes nothing. False when the give-up time is used up: the
    // run is over and nothing more follows.
    bool dropped();
    // The stream plays again: the next drop starts with the first pause.
    void connected();
    // Ends the run: no attempt follows.
    void cancel();

    // A pause is running.
    bool waiting() const { return timer_.isActive(); }
    // Attempts due or made in this run.
    int attempts() const { return attempts_; }
    // The pause now running (or last run); 0 before the first.
    std::chrono::milliseconds pause() const;

signals:
    // Fires when a pause has run out: the caller opens the station again.
    void attemptDue();

private:
    ReconnectPlan plan_;                             // the pauses and the give-up time
    std::vector<std::chrono::milliseconds> pauses_;  // the plan's pauses in order
    QTimer timer_;                                   // the pause before the next attempt
    int attempts_ = 0;                               // attempts in this run
};

}  // namespace tb::playback
