// The login answer: GBK text that is a 40-character session key, "auth_wrong", or
// anything else (a failure). The login worker reads it exactly so.

#include "base/gbk.h"
#include "fuzz/fuzzsupport.h"

#include <QString>

using namespace tb;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string decoded = base::fromGbk(fuzz::bytesOf(data, size));
    fuzz::check(fuzz::isUtf8(decoded), "the answer decodes to well-formed text");
    const QString answer = QString::fromStdString(decoded);
    fuzz::check(answer.size() <= static_cast<qsizetype>(size), "no more characters than bytes");
    fuzz::check(answer.toStdString() == decoded, "the answer's text is kept whole");
    return 0;
}
