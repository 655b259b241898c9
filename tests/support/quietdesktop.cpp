/*
 * Each request becomes one text line, "open", "reveal" or "start" followed by its arguments.
 * record appends the line, runs the onRequest hook if set, then returns `succeed`.
 */
#include "support/quietdesktop.h"

namespace tb::test {

bool QuietDesktop::openAddress(const QString& address) {
    return record(QStringLiteral("open ") + address);
}

bool QuietDesktop::revealFile(const QString& path) {
    return record(QStringLiteral("reveal ") + path);
}

bool QuietDesktop::startProgram(const QString& program, const QStringList& arguments) {
    return record(QStringLiteral("start ") + program + u'|' + arguments.join(u' '));
}

bool QuietDesktop::record(const QString& request) {
    requests.push_back(request);
    if (onRequest)
        onRequest(request);
    return succeed;
}

}  // namespace tb::test
