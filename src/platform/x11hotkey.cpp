#include "platform/x11hotkey.h"

#include "platform/keysyms.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QSocketNotifier>

#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace tb::platform {
namespace {

// Set by the error handler while a grab is checked: another client holds the key.
bool grabFailed = false;

int recordError(Display*, XErrorEvent*) {
    grabFailed = true;
    return 0;
}

// The modifier bits a grab looks at; pointer buttons and the lock bits are ignored.
constexpr unsigned kModifierBits = ShiftMask | ControlMask | Mod1Mask | Mod4Mask;

unsigned modifierMask(Qt::KeyboardModifiers modifiers) {
    unsigned mask = 0;
    if (modifiers & Qt::ShiftModifier)
        mask |= ShiftMask;
    if (modifiers & Qt::ControlModifier)
        mask |= ControlMask;
    if (modifiers & Qt::AltModifier)
        mask |= Mod1Mask;
    if (modifiers & Qt::MetaModifier)
        mask |= Mod4Mask;
    return mask;
}

}  // namespace

X11HotKey::X11HotKey(QObject* parent)
    : ports::HotKey(parent) {}

X11HotKey::~X11HotKey() {
    release();
    if (display_)
        XCloseDisplay(display_);
}

bool X11HotKey::open() {
    if (display_)
        return true;
    // Only an X11 session has a root window to grab on; offscreen and Wayland do not.
    if (!qGuiApp || QGuiApplication::platformName() != QLatin1String("xcb"))
        return false;
    display_ = XOpenDisplay(nullptr);
    if (!display_) {
        displayMissing_ = true;
        return false;
    }
    root_ = DefaultRootWindow(display_);

    // NumLock is a modifier bit of its own, whichever one the keyboard map gives it.
    if (XModifierKeymap* map = XGetModifierMapping(display_)) {
        const KeyCode numLock = XKeysymToKeycode(display_, XK_Num_Lock);
        for (int bit = 0; numLock && bit < 8; ++bit)
            for (int i = 0; i < map->max_keypermod; ++i)
                if (map->modifiermap[bit * map->max_keypermod + i] == numLock)
                    numLockMask_ = 1u << bit;
        XFreeModifiermap(map);
    }

    notifier_ = new QSocketNotifier(ConnectionNumber(display_), QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &X11HotKey::readEvents);
    return true;
}

unsigned X11HotKey::lockMasks(int index) const {
    const unsigned masks[4] = {0, LockMask, numLockMask_, LockMask | numLockMask_};
    return masks[index];
}

bool X11HotKey::registerKey(QKeyCombination key) {
    release();
    if (!open())
        return false;
    const KeySym sym = keysymOf(key.key());
    const KeyCode code = sym ? XKeysymToKeycode(display_, sym) : 0;
    if (!code)
        return false;
    const unsigned modifiers = modifierMask(key.keyboardModifiers());

    XSync(display_, False);
    grabFailed = false;
    const auto previous = XSetErrorHandler(recordError);
    for (int i = 0; i < 4; ++i) {
        if (i >= 2 && !numLockMask_)
            break;
        XGrabKey(display_, code, modifiers | lockMasks(i), root_, False, GrabModeAsync, GrabModeAsync);
    }
    XSync(display_, False);
    XSetErrorHandler(previous);

    keycode_ = code;
    modifiers_ = modifiers;
    if (grabFailed) {
        // Another program holds the combination: let go of the variants we did get.
        release();
        return false;
    }
    // The sync may have queued events the socket will not announce again.
    readEvents();
    return true;
}

bool X11HotKey::available() const {
    if (display_)
        return true;
    return qGuiApp && QGuiApplication::platformName() == QLatin1String("xcb") && !displayMissing_;
}

void X11HotKey::release() {
    if (!display_ || !keycode_)
        return;
    const auto previous = XSetErrorHandler(recordError);
    for (int i = 0; i < 4; ++i) {
        if (i >= 2 && !numLockMask_)
            break;
        XUngrabKey(display_, keycode_, modifiers_ | lockMasks(i), root_);
    }
    XSync(display_, False);
    XSetErrorHandler(previous);
    keycode_ = 0;
    modifiers_ = 0;
}

void X11HotKey::readEvents() {
    if (!display_)
        return;
    while (XPending(display_) > 0) {
        XEvent event;
        XNextEvent(display_, &event);
        if (event.type != KeyPress || !keycode_)
            continue;
        if (event.xkey.keycode == keycode_ && (event.xkey.state & kModifierBits) == modifiers_)
            emit pressed();
    }
}

}  // namespace tb::platform
