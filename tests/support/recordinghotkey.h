#pragma once
// Keeps what is asked of the hot key; the real grab is tested under Xvfb.

#include "core/ports/hotkey.h"

#include <QStringList>

namespace tb::test {

class RecordingHotKey : public ports::HotKey {
public:
    bool registerKey(QKeyCombination key) override;
    void release() override;
    bool available() const override { return !unavailable; }

    QStringList calls;         // "register Ctrl+M", "release", oldest first
    bool refuse = false;       // registrations fail, as when another program holds the key
    bool unavailable = false;  // no grabs at all here, as on Wayland; registrations fail
};

}  // namespace tb::test
