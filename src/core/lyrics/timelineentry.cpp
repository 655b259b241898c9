/*
 * Formats timeline entries as fixed-width text and builds the fixed end entry and the two message
 * entries.
 */
#include "core/lyrics/timelineentry.h"

namespace tb::lyrics {

// E.g. 1234 becomes six spaces, "1234", ",", then the text; a time longer than ten characters
// widens the field.
QString timelineEntry(qint64 ms, const QString& text) {
    // rightJustified never truncates, so a minus sign stays inside the field.
    return QString::number(ms).rightJustified(kTimeWidth, u' ') + u',' + text;
}

QString entryString(const TimelineEntry& entry) {
    return timelineEntry(entry.time, entry.text);
}

QStringList entryStrings(const TimelineEntries& entries) {
    QStringList out;
    out.reserve(entries.size());
    for (const TimelineEntry& entry : entries)
        out << entryString(entry);
    return out;
}

TimelineEntry endEntry() {
    return {kEndTime, QStringLiteral("  ")};
}

TimelineEntries messageEntries(const QString& nowPlaying, const QString& message) {
    return {{0, nowPlaying}, {0, message}};
}

}  // namespace tb::lyrics
