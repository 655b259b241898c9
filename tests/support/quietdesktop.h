#pragma once
// A desktop that opens nothing and records what it was asked to open, reveal or start;
// `succeed` says what it answers.

#include "core/ports/desktop.h"

#include <QStringList>

#include <functional>

namespace tb::test {

class QuietDesktop : public ports::Desktop {
public:
    bool openAddress(const QString& address) override;
    bool revealFile(const QString& path) override;
    bool startProgram(const QString& program, const QStringList& arguments) override;

    bool succeed = true;   // the answer to every request
    QStringList requests;  // "open <address>", "reveal <path>", "start <program>|<arguments>"
    std::function<void(const QString&)> onRequest;  // runs with each request as it is made

private:
    bool record(const QString& request);
};

}  // namespace tb::test
