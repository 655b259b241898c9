#include "core/shell/barfields.h"

namespace tb::shell {

QStringView trimmedLine(QStringView text) {
    while (!text.isEmpty() && text.front().unicode() <= 0x20)
        text = text.sliced(1);
    while (!text.isEmpty() && text.back().unicode() <= 0x20)
        text.chop(1);
    return text;
}

QStringView cutField(QStringView& rest) {
    const qsizetype bar = rest.indexOf(u'|');
    if (bar < 0)
        return {};
    const QStringView field = rest.first(bar);
    rest = rest.sliced(bar + 1);
    return field;
}

}  // namespace tb::shell
