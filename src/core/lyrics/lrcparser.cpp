#include "core/lyrics/lrcparser.h"

#include "core/lyrics/timelineentry.h"

#include <QVarLengthArray>

#include <algorithm>
#include <limits>
#include <set>
#include <tuple>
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

// The entries of one balanced line, appended to `out`. The rest of the line is never
// searched twice: both brackets are looked for from where the last search stopped, so a
// line costs its own length however many tags it holds.
void scanLine(const QString& line, qint64 offset, TimelineEntries& out) {
    QVarLengthArray<qint64, 4> times;
    qsizetype rest = 0;  // where the rest of the line starts
    qsizetype open = line.indexOf(u'[');
    qsizetype close = line.indexOf(u']');
    while (open >= 0) {
        if (close < 0)
            break;
        const QStringView tag =
            close > open ? QStringView(line).mid(open + 1, close - open - 1) : QStringView();
        rest = close + 1;
        if (open < rest)
            open = line.indexOf(u'[', rest);
        close = line.indexOf(u']', rest);
        if (open >= 0 && close < 0)
            break;
        if (const auto time = tagTime(tag, offset))
            times.append(*time);
    }
    if (times.isEmpty())
        return;
    // One text for all the line's tags.
    const QString text = line.mid(rest);
    for (const qint64 time : times)
        out.append({time, text});
}

bool sameText(const QString& a, const QString& b) {
    return a.constData() == b.constData() && a.size() == b.size();
}

// Time first, so that a negative time (an offset past its tag) leads and texts are compared
// only between equal times; then the text without regard to case. The entries of one line
// share their text and are equal at once.
bool entryLess(const TimelineEntry& a, const TimelineEntry& b) {
    if (a.time != b.time)
        return a.time < b.time;
    if (sameText(a.text, b.text))
        return false;
    return a.text.compare(b.text, Qt::CaseInsensitive) < 0;
}

// How many characters the time field's number takes: digits are of one width in the lyric
// face, so this and the text fix an entry's width.
qsizetype timeLength(qint64 time) {
    return QString::number(time).size();
}

}  // namespace

TimelineEntries parseLyrics(const QStringList& source, const QString& nowPlaying, std::stop_token stop) {
    TimelineEntries timeline;
    if (source.isEmpty())
        return timeline;
    qint64 offset = 0;
    for (const QString& line : source) {
        if (stop.stop_requested())
            return {};
        if (!isBalanced(line)) {
            // One broken line spoils the whole text.
            timeline = messageEntries(nowPlaying, kFormatError);
            break;
        }
        if (const auto o = offsetOf(line))
            offset = *o;
        scanLine(line, offset, timeline);
    }
    // A huge negative offset can push a line past the end entry, where it would never show
    // and the end would no longer be last.
    timeline.removeIf([](const TimelineEntry& entry) { return entry.time >= kEndTime; });
    timeline.append(endEntry());
    std::stable_sort(timeline.begin(), timeline.end(), entryLess);
    return timeline;
}

int fitWidth(const TimelineEntries& timeline, const std::function<int(const QString&)>& measure) {
    if (!measure)
        return kLeastWindowWidth;
    // Each text once for each length of time field it comes with, and no further than the
    // drawing goes; with a guess of its width in half-ems.
    struct Candidate {
        qsizetype guess = 0;
        const TimelineEntry* entry = nullptr;
    };
    std::set<std::tuple<const QChar*, qsizetype, qsizetype>> seen;
    std::vector<Candidate> candidates;
    for (const TimelineEntry& entry : timeline) {
        const qsizetype length = timeLength(entry.time);
        if (!seen.emplace(entry.text.constData(), entry.text.size(), length).second)
            continue;
        qsizetype guess = length + 1;
        for (const QChar c : QStringView(entry.text).left(kMaxDrawnChars))
            guess += c.unicode() >= 0x1100 ? 2 : 1;
        candidates.push_back({guess, &entry});
    }
    if (candidates.size() > kMaxMeasured) {
        std::nth_element(candidates.begin(), candidates.begin() + std::ptrdiff_t(kMaxMeasured),
                         candidates.end(),
                         [](const Candidate& a, const Candidate& b) { return a.guess > b.guess; });
        candidates.resize(kMaxMeasured);
    }
    int widest = 0;
    for (const Candidate& c : candidates)
        widest = std::max(widest, measure(timelineEntry(c.entry->time, c.entry->text.left(kMaxDrawnChars))));
    return std::max(widest + 10, kLeastWindowWidth);
}

}  // namespace tb::lyrics
