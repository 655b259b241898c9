// A lyric file as fetched or cached: decoded, split into lines, parsed into the
// timeline, then fitted to a window as the mini lyrics window does.

#include "core/lyrics/lrcparser.h"
#include "core/lyrics/lyricfiles.h"
#include "core/lyrics/timelineentry.h"
#include "fuzz/fuzzsupport.h"

#include <algorithm>
#include <set>

using namespace tb;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes = fuzz::bytesOf(data, size);
    const QStringList lines = lyrics::lyricLines(bytes);
    const lyrics::TimelineEntries timeline = lyrics::parseLyrics(lines, QStringLiteral("歌手 - 歌名"));

    if (timeline.isEmpty())
        return 0;
    fuzz::check(timeline.back() == lyrics::endEntry(), "the timeline ends with the end entry");
    fuzz::check(std::is_sorted(timeline.begin(), timeline.end(),
                               [](const auto& a, const auto& b) { return a.time < b.time; }),
                "the timeline is in time order");
    // One entry per time tag at most (three for a format error), and the entries of one
    // line share its text: the timeline costs about what the file does.
    const auto brackets = static_cast<qsizetype>(std::count(bytes.begin(), bytes.end(), '['));
    fuzz::check(timeline.size() <= brackets + 3, "no more entries than time tags");
    std::set<const QChar*> texts;
    qsizetype textChars = 0;
    for (const auto& entry : timeline) {
        if (texts.insert(entry.text.constData()).second)
            textChars += entry.text.size();
    }
    fuzz::check(textChars <= static_cast<qsizetype>(size) + 64, "the texts cost no more than the file");

    const int width = lyrics::fitWidth(timeline, [](const QString& text) { return int(text.size()); });
    fuzz::check(width >= lyrics::kLeastWindowWidth, "the window is never narrower than the least width");
    fuzz::check(width <= std::max<int>(lyrics::kLeastWindowWidth, 20 + 1 + lyrics::kMaxDrawnChars + 10),
                "only the drawn part of a line counts for the width");
    return 0;
}
