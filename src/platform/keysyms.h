#pragma once
// Qt keys as X keysyms: the names both the X11 grab and the desktop's shortcut portal use.

#include <QByteArray>
#include <QKeyCombination>

namespace tb::platform {

// The X keysym of a Qt key; 0 when there is none we know. Letters are the lower-case keysym.
unsigned long keysymOf(Qt::Key key);
// The keysym's name ("m", "F5", "Prior"); empty when the key has no keysym we know.
QByteArray keysymName(Qt::Key key);

}  // namespace tb::platform
