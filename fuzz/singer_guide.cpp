// The singer guide (by initial or by region) as the catalogue fetch receives it. The
// first byte picks which of the two, the rest is the answer body.

#include "core/catalogue/catalogueanswer.h"
#include "core/catalogue/section.h"
#include "fuzz/fuzzsupport.h"

using namespace tb;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    const int section = data[0] % 2 == 0 ? catalogue::GuideByLetter : catalogue::GuideByRegion;
    const std::string_view body = fuzz::bytesOf(data + 1, size - 1);
    const catalogue::Answer answer = catalogue::readAnswer(section, body, QStringLiteral("30"));

    fuzz::check(answer.rows.empty(), "a guide fills only the singer lists");
    fuzz::check(answer.kind == catalogue::AnswerKind::Page || answer.kind == catalogue::AnswerKind::NotXml,
                "a guide is a page or nothing");
    size_t singers = 0;
    for (const auto& list : answer.singers) {
        singers += list.size();
        for (const auto& row : list) {
            fuzz::check(row.cells.size() <= 1, "a singer row holds the name only");
            for (const QString& cell : row.cells)
                fuzz::check(cell.size() <= static_cast<qsizetype>(body.size()),
                            "a name is no longer than the page");
        }
    }
    fuzz::check(singers <= body.size() / 3 + 1, "at most one singer per element");
    return 0;
}
