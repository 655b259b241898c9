#pragma once

#include "core/ports/desktop.h"

namespace tb::platform {

// Opens addresses with the desktop's default handler, reveals files through the
// file manager's D-Bus interface and starts programs without a shell.
class QtDesktop : public ports::Desktop {
public:
    bool openAddress(const QString& url) override;
    bool revealFile(const QString& path) override;
    bool startProgram(const QString& program, const QStringList& arguments) override;
};

}  // namespace tb::platform
