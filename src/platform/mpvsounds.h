#pragma once
// Notice sounds over a libmpv handle of their own, so they never touch the songs' player.
// The handle is made at the first sound, on a thread of its own: loading libmpv and making
// a core takes hundreds of milliseconds the window must not stand still for.

#include "core/ports/sounds.h"

#include <QObject>
#include <QString>

#include <functional>
#include <thread>

struct mpv_handle;

namespace tb::platform {

class MpvSounds : public QObject, public ports::Sounds {
    Q_OBJECT
public:
    // `fallback` gives the desktop's alert sound (main.cpp hands in QApplication::beep); it runs
    // for a file that is missing, cannot be read or cannot be played. `audioOutput` is mpv's
    // "ao" list, "null" appended; empty picks the desktop's outputs. Create on the UI thread.
    explicit MpvSounds(std::function<void()> fallback, const QString& audioOutput = {},
                       QObject* parent = nullptr);
    ~MpvSounds() override;

    // Starts `path`, replacing a sound still playing, and returns at once. Before the core
    // is made, the newest sound asked for waits for it.
    void play(const QString& path) override;

signals:
    // Fires on the UI thread when a sound has ended: `played` is true when it played to its
    // end, false when it failed (the fallback has run then, during play() for a file
    // that is missing or unreadable). A sound replaced by the next is not reported.
    void finished(bool played);

private:
    // Called from an mpv thread; posts drainEvents() to the UI thread.
    static void wakeup(void* self);
    // Handles every queued mpv event, on the UI thread.
    void drainEvents();
    // Gives the alert sound instead and reports the failure.
    void fail();
    // Starts making the mpv core on its own thread, once.
    void makeCore();
    // Takes the core made on that thread (null: it could not be made) and plays what waits.
    void adoptCore();
    // Hands `path` to the core.
    void start(const QString& path);

    std::function<void()> fallback_;  // the desktop's alert sound
    QString audioOutput_;             // mpv's "ao" list as handed in
    mpv_handle* mpv_ = nullptr;       // the mpv core, made at the first sound; null until then
    bool coreFailed_ = false;         // the core could not be made: every sound falls back
    QString waiting_;                 // the newest sound asked for while the core is made
    mpv_handle* made_ = nullptr;      // the maker's result, read only once it is joined
    std::thread maker_;               // makes the core; joined before this object goes
};

}  // namespace tb::platform
