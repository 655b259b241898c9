/*
 * Turns Qt key codes into X keysyms, by arithmetic for printable ASCII and function keys and by a
 * switch for the named keys. keysymName passes that keysym to Xlib for its name and returns empty
 * when there is none.
 */
#include "platform/keysyms.h"

#include <QChar>

#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace tb::platform {

unsigned long keysymOf(Qt::Key key) {
    const int k = int(key);
    // Example: Qt::Key_M is 0x4d; lowering gives 0x6d, 'm', which is the keysym XK_m.
    if (k >= 0x20 && k <= 0x7e)  // Latin-1 keysyms equal their characters; letters are lower case
        return QChar(k).toLower().unicode();
    // Both ranges are consecutive, so Key_F5 gives XK_F1 + 4, which is XK_F5.
    if (k >= Qt::Key_F1 && k <= Qt::Key_F35)
        return XK_F1 + (k - Qt::Key_F1);
    switch (key) {
    case Qt::Key_Escape: return XK_Escape;
    case Qt::Key_Tab: return XK_Tab;
    case Qt::Key_Backspace: return XK_BackSpace;
    case Qt::Key_Return: return XK_Return;
    // Qt's Enter is the keypad key, kept apart from Return.
    case Qt::Key_Enter: return XK_KP_Enter;
    case Qt::Key_Insert: return XK_Insert;
    case Qt::Key_Delete: return XK_Delete;
    case Qt::Key_Pause: return XK_Pause;
    case Qt::Key_Print: return XK_Print;
    case Qt::Key_Home: return XK_Home;
    case Qt::Key_End: return XK_End;
    case Qt::Key_Left: return XK_Left;
    case Qt::Key_Up: return XK_Up;
    case Qt::Key_Right: return XK_Right;
    case Qt::Key_Down: return XK_Down;
    case Qt::Key_PageUp: return XK_Prior;
    case Qt::Key_PageDown: return XK_Next;
    case Qt::Key_ScrollLock: return XK_Scroll_Lock;
    case Qt::Key_Menu: return XK_Menu;
    // 0 marks an unknown key; keysymName then skips Xlib and answers empty.
    default: return 0;
    }
}

QByteArray keysymName(Qt::Key key) {
    const unsigned long keysym = keysymOf(key);
    // XKeysymToString reads a table compiled into Xlib; it needs no display.
    const char* name = keysym ? XKeysymToString(keysym) : nullptr;
    return name ? QByteArray(name) : QByteArray();
}

}  // namespace tb::platform
