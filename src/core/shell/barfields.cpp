/*
 * Cuts and cleans the fields of "|"-separated list lines. Trimming and cutting only move the ends
 * of a view, so nothing is copied. lineField copies a text and overwrites control characters, bars
 * and some private-use characters one by one. idField trims that result and swaps ":" and "/" for
 * fullwidth lookalikes.
 */
#include "core/shell/barfields.h"

#include "base/gbk.h"

namespace tb::shell {

QStringView trimmedLine(QStringView text) {
    return withoutTrailingBlanks(withoutLeadingBlanks(text));
}

QStringView withoutLeadingBlanks(QStringView text) {
    while (!text.isEmpty() && text.front().unicode() <= 0x20)
        text = text.sliced(1);
    return text;
}

QStringView withoutTrailingBlanks(QStringView text) {
    while (!text.isEmpty() && text.back().unicode() <= 0x20)
        text.chop(1);
    return text;
}

QString lineField(QStringView text, Bars bars) {
    QString field = text.toString();
    for (QChar& c : field) {
        const char16_t u = c.unicode();
        if (u < 0x20 || (u >= 0x7F && u <= 0x9F)) {
            c = u' ';
        } else if (u == u'|' && bars == Bars::Replaced) {
            c = QChar(0xFF5C);
        } else if (u >= 0xE000 && u <= 0xF8FF) {
            // A few private-use codes went to standard characters in GB18030-2022 and are
            // written as "?": the row keeps what its line will say.
            const std::string utf8 = QString(c).toStdString();
            // A character that the GBK round trip changes is one the file would not read back as
            // written.
            if (base::fromGbk(base::toGbk(utf8)) != utf8)
                c = u'?';
        }
    }
    return field;
}

QString idField(QStringView text) {
    QString id = trimmedLine(lineField(text, Bars::Replaced)).toString();
    for (QChar& c : id) {
        if (c == u':')
            c = QChar(0xFF1A);
        else if (c == u'/')
            c = QChar(0xFF0F);
    }
    return id;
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
