#pragma once
// One key combination grabbed for the whole desktop (the boss key): it reaches the
// program whichever window has the focus.

#include <QKeyCombination>
#include <QObject>

namespace tb::ports {

class HotKey : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~HotKey() override = default;

    // Grabs `key` with exactly its modifiers, in place of the combination held before.
    // False when it cannot be had (no such facility here, or another program holds it).
    // Where the desktop answers later, true means asked for, and refused() may follow.
    virtual bool registerKey(QKeyCombination key) = 0;
    // Whether this desktop lets a program grab keys at all (no: Wayland without a
    // global-shortcuts portal, no X display).
    virtual bool available() const { return true; }
    // Lets go of the combination held, if any.
    virtual void release() = 0;

signals:
    // Fires on the UI thread each time the registered combination is pressed.
    void pressed();
    // Fires on the UI thread when a combination registerKey() accepted turns out not to be
    // had after all: the desktop's shortcut service is missing, or it refused the key.
    void refused();
};

}  // namespace tb::ports
