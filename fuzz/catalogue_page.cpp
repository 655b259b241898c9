// A song, radio or magazine page as the catalogue fetch receives it. The first byte
// picks the section, the rest is the answer body.

#include "core/catalogue/catalogueanswer.h"
#include "core/catalogue/section.h"
#include "fuzz/fuzzsupport.h"

#include <array>

using namespace tb;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    constexpr std::array<int, 6> sections = {catalogue::SearchResults, catalogue::NewSongs,
                                             catalogue::Recommended,   catalogue::Charts,
                                             catalogue::Radio,         catalogue::Magazines};
    const int section = sections[data[0] % sections.size()];
    const std::string_view body = fuzz::bytesOf(data + 1, size - 1);
    const catalogue::Answer answer = catalogue::readAnswer(section, body, QStringLiteral("30"));

    // Nothing read from a page is longer than the page: no entity is ever expanded, and
    // there are no more rows than elements.
    const auto limit = static_cast<qsizetype>(body.size());
    fuzz::check(answer.rows.size() <= body.size() / 3 + 1, "at most one row per element");
    for (const auto& row : answer.rows) {
        fuzz::check(row.cells.size() <= 7, "no more cells than fields");
        for (const QString& cell : row.cells)
            fuzz::check(cell.size() <= limit, "a cell is no longer than the page");
        fuzz::check(row.entry.size() <= limit + 1, "an entry is no longer than the page");
    }
    for (const auto& list : answer.singers)
        fuzz::check(list.empty(), "a song page fills no singer list");
    if (answer.kind != catalogue::AnswerKind::Page)
        fuzz::check(answer.rows.empty() && !answer.summary, "only a page changes the list");
    return 0;
}
