#include "core/lyrics/timelineentry.h"

namespace tb::lyrics {

QString timelineEntry(qint64 ms, const QString& text) {
    // rightJustified never truncates, so a minus sign stays inside the field.
    return QString::number(ms).rightJustified(kTimeWidth, u' ') + u',' + text;
}

QString endEntry() {
    return timelineEntry(kEndTime, QStringLiteral("  "));
}

qint64 entryTime(const QString& entry) {
    bool ok = false;
    const qint64 t = QStringView(entry).left(kTimeWidth).trimmed().toLongLong(&ok);
    return ok ? t : 0;
}

QString entryText(const QString& entry) {
    return entry.mid(kTimeWidth + 1);
}

QStringList messageEntries(const QString& nowPlaying, const QString& message) {
    return {timelineEntry(0, nowPlaying), timelineEntry(0, message)};
}

}  // namespace tb::lyrics
