/*
 * Sets the offscreen platform before the one static QGuiApplication is built, so GUI-based targets
 * run without a display.
 */
#include "fuzz/offscreengui.h"

#include <QGuiApplication>

#include <cstdlib>

namespace tb::fuzz {

void startOffscreenGui(int* argc, char*** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static QGuiApplication app(*argc, *argv);
}

}  // namespace tb::fuzz
