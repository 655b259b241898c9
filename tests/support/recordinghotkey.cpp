/*
 * registerKey logs the key in portable text and succeeds unless `refuse` or `unavailable` is set;
 * release only logs.
 */
#include "support/recordinghotkey.h"

#include <QKeySequence>

namespace tb::test {

bool RecordingHotKey::registerKey(QKeyCombination key) {
    calls.push_back(QStringLiteral("register ") + QKeySequence(key).toString(QKeySequence::PortableText));
    return !refuse && !unavailable;
}

void RecordingHotKey::release() {
    calls.push_back(QStringLiteral("release"));
}

}  // namespace tb::test
