#pragma once
// Keeps what is asked of the hot key; the real grab is tested under Xvfb.

#include "core/ports/hotkey.h"

#include <QStringList>

namespace tb::test {

class RecordingHotKey : public ports::HotKey {
public:
    bool registerKey(QKeyCombination key) override;
    void release() override;

    QStringList calls;  // "register Ctrl+M", "release", oldest first
};

}  // namespace tb::test
