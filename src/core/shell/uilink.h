#pragma once
// How a worker thread reaches the UI-thread object that started it. The object holds a
// shared UiLink and cuts it in its destructor; a worker keeps its own copy of the shared
// pointer and hands each change over as a step queued onto the object's thread. A step
// queued before the cut is dropped by Qt along with the object; after the cut nothing is
// queued at all.

#include <QMetaObject>
#include <QObject>

#include <functional>
#include <memory>
#include <mutex>

namespace tb::shell {

template <class T>
class UiLink {
public:
    explicit UiLink(T* target)
        : target_(target) {}

    // A link shared between `target` and the workers it starts.
    static std::shared_ptr<UiLink> to(T* target) { return std::make_shared<UiLink>(target); }

    // Queues `step` onto the target's thread; does nothing once the link is cut. Any thread.
    void handOver(std::function<void(T&)> step) {
        std::lock_guard lock(mutex_);
        if (T* t = target_)
            QMetaObject::invokeMethod(
                t, [t, step = std::move(step)] { step(*t); }, Qt::QueuedConnection);
    }

    // Called by the target's destructor: waits for a hand-over in progress, then no more.
    void cut() {
        std::lock_guard lock(mutex_);
        target_ = nullptr;
    }

    // Whether the target still lives (it may go right after the answer).
    bool alive() const {
        std::lock_guard lock(mutex_);
        return target_ != nullptr;
    }

private:
    mutable std::mutex mutex_;  // held while a step is queued and while the link is cut
    T* target_;                 // null once the target is being destroyed
};

}  // namespace tb::shell
