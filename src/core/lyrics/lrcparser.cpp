#include "core/lyrics/lrcparser.h"

#include "core/lyrics/timelineentry.h"

#include <QVarLengthArray>

#include <algorithm>
#include <limits>
#include <vector>

namespace tb::lyrics {

std::optional<int> wholeNumber(QStringView text) {
    qsizetype i = 0;
    while (i < text.size() && (text[i] == u' ' || text[i] == u'\t'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) {
        negative = text[i] == u'-';
        ++i;
    }
    if (i == text.size())
        return std::nullopt;
    qint64 value = 0;
    for (; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c - u'0');
        if (value > qint64(std::numeric_limits<int>::max()) + 1)
            return std::nullopt;
    }
    if (negative)
        value = -value;
    if (value > std::numeric_limits<int>::max() || value < std::numeric_limits<int>::min())
        return std::nullopt;
    return int(value);
}

bool isBalanced(QStringView line) {
    return line.count(u'[') == line.count(u']');
}

std::optional<qint64> tagTime(QStringView tag, qint64 offset) {
    // Characters 3 and 6 are separators and are never looked at.
    const auto minutes = wholeNumber(tag.mid(0, 2));
    const auto seconds = minutes ? wholeNumber(tag.mid(3, 2)) : std::nullopt;
    if (!minutes || !seconds)
        return std::nullopt;
    qint64 time = qint64(*minutes) * 60000 + qint64(*seconds) * 1000 - offset;
    if (const auto hundredths = wholeNumber(tag.mid(6, 2)))
        time += qint64(*hundredths) * 10;
    return time;
}

QStringList splitLines(QStringView text) {
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u'\r' && text[i] != u'\n')
            continue;
        lines << text.mid(start, i - start).toString();
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < text.size())
        lines << text.mid(start).toString();
    return lines;
}

namespace {

// The offset an "[offset:" line sets: its characters from position 9 up to its first "]".
std::optional<int> offsetOf(const QString& line) {
    if (!line.contains(QLatin1String("[offset:")))
        return std::nullopt;
    const qsizetype close = line.indexOf(u']');
    if (close < 8)
        return std::nullopt;
    return wholeNumber(QStringView(line).mid(8, close - 8));
}

// A timeline entry with its time, so the sort need not read the time back.
struct Timed {
    qint64 time = 0;
    QString entry;
};

// The entries of one balanced line, appended to `out`.
void scanLine(const QString& line, qint64 offset, std::vector<Timed>& out) {
    QStringView rest(line);
    QVarLengthArray<qint64, 4> times;
    while (rest.contains(u'[')) {
        const qsizetype open = rest.indexOf(u'[');
        const qsizetype close = rest.indexOf(u']');
        if (close < 0)
            break;
        const QStringView tag = close > open ? rest.mid(open + 1, close - open - 1) : QStringView();
        rest = rest.mid(close + 1);
        if (rest.contains(u'[') && !rest.contains(u']'))
            break;
        if (const auto time = tagTime(tag, offset))
            times.append(*time);
    }
    for (const qint64 time : times)
        out.push_back({time, timelineEntry(time, rest.toString())});
}

// Time first, so that a negative time (an offset past its tag) leads; then the whole
// entry without regard to case, which for equal times orders by text.
bool entryLess(const Timed& a, const Timed& b) {
    if (a.time != b.time)
        return a.time < b.time;
    return a.entry.compare(b.entry, Qt::CaseInsensitive) < 0;
}

}  // namespace

QStringList parseLyrics(const QStringList& source, const QString& nowPlaying) {
    QStringList timeline;
    if (source.isEmpty())
        return timeline;
    std::vector<Timed> timed;
    qint64 offset = 0;
    for (const QString& line : source) {
        if (!isBalanced(line)) {
            // One broken line spoils the whole text.
            timed.clear();
            for (const QString& entry : messageEntries(nowPlaying, kFormatError))
                timed.push_back({0, entry});
            break;
        }
        if (const auto o = offsetOf(line))
            offset = *o;
        scanLine(line, offset, timed);
    }
    timed.push_back({kEndTime, endEntry()});
    std::stable_sort(timed.begin(), timed.end(), entryLess);
    timeline.reserve(qsizetype(timed.size()));
    for (Timed& t : timed)
        timeline << std::move(t.entry);
    return timeline;
}

int fitWidth(const QStringList& timeline, const std::function<int(const QString&)>& measure) {
    int widest = 0;
    for (const QString& entry : timeline)
        widest = std::max(widest, measure ? measure(entry) : 0);
    return std::max(widest + 10, kLeastWindowWidth);
}

}  // namespace tb::lyrics
