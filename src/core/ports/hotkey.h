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
    virtual bool registerKey(QKeyCombination key) = 0;
    // Whether this desktop lets a program grab keys at all (no: Wayland, no X display).
    virtual bool available() const { return true; }
    // Lets go of the combination held, if any.
    virtual void release() = 0;

signals:
    // Fires on the UI thread each time the registered combination is pressed.
    void pressed();
};

}  // namespace tb::ports
