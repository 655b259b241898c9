// The presence answer: statistics "|||" message line, in GBK.

#include "base/gbk.h"
#include "base/text.h"
#include "core/config/presence.h"
#include "fuzz/fuzzsupport.h"

using namespace tb;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // splitPresence gets the raw body, while `whole` is built separately: trimmed as bytes, then
    // decoded from GBK.
    const QByteArray body(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const auto parts = config::splitPresence(body);
    const QString whole = QString::fromStdString(base::fromGbk(base::trim(fuzz::bytesOf(data, size))));
    // With no split, the decoded answer may hold no "|||" at all.
    if (!parts) {
        fuzz::check(!whole.contains(QStringLiteral("|||")), "an answer holding \"|||\" is split");
        return 0;
    }
    fuzz::check(!parts->first.contains(QStringLiteral("|||")), "the split is at the first \"|||\"");
    // Rejoining both parts with the separator must give `whole` back, so nothing beside the
    // separator is trimmed or lost.
    fuzz::check(parts->first + QStringLiteral("|||") + parts->second == whole,
                "statistics and message make the whole answer");
    return 0;
}
