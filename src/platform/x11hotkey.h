#pragma once
// The boss key over X11: a passive key grab on the root window, on an X connection of
// our own, with the NumLock and CapsLock variants so the key works whatever the lock
// keys show. Where the program does not run on X11 (Wayland, offscreen) every
// registration fails, and available() says why.

#include "core/ports/hotkey.h"

struct _XDisplay;
class QSocketNotifier;

namespace tb::platform {

class X11HotKey : public ports::HotKey {
    Q_OBJECT
public:
    explicit X11HotKey(QObject* parent = nullptr);
    ~X11HotKey() override;

    bool registerKey(QKeyCombination key) override;
    void release() override;
    // True on X11 with a display of our own (or one still to open).
    bool available() const override;

    // True while a combination is grabbed.
    bool isRegistered() const { return keycode_ != 0; }

private:
    // Opens the connection on first use; false where there is no X11 display.
    bool open();
    // The lock variants the grab must cover.
    unsigned lockMasks(int index) const;
    // Reads whatever the server sent and reports presses of the grabbed key.
    void readEvents();

    _XDisplay* display_ = nullptr;         // our own connection, null until first use
    QSocketNotifier* notifier_ = nullptr;  // wakes us when the connection has events
    unsigned long root_ = 0;               // the root window of the default screen
    unsigned numLockMask_ = 0;             // the modifier bit NumLock sits on
    unsigned keycode_ = 0;                 // the grabbed key, 0 for none
    unsigned modifiers_ = 0;               // its modifier mask, without the lock bits
    bool displayMissing_ = false;          // the X display could not be opened
};

}  // namespace tb::platform
