#pragma once
// Reading a catalogue answer into rows: a pure function, run on the fetch's worker thread.

#include "core/catalogue/cataloguelistmodel.h"

#include <QString>

#include <array>
#include <optional>
#include <string_view>
#include <vector>

namespace tb::catalogue {

// What the service's answer was.
enum class AnswerKind {
    NoResults,     // "nill": the query found nothing
    PastLastPage,  // "eof": the page lies past the last one
    NotXml,        // not well-formed: lists and status stay as they are
    Page,          // an XML page (song page or singer guide) that refills the list(s)
};

// An answer as the lists take it.
struct Answer {
    AnswerKind kind = AnswerKind::NotXml;
    // The section's new rows, in document order (song, radio and magazine pages).
    std::vector<CatalogueListModel::Row> rows;
    // The singer guide's new rows: 0 male, 1 female, 2 groups, 3 unclassified.
    std::array<std::vector<CatalogueListModel::Row>, 4> singers;
    // The section's `SectionStatus` after the fill; nullopt leaves it as it was.
    std::optional<QString> summary;
    // False when the fill stopped at a page element with fewer than three attributes or
    // a field holding more than character data: the rows so far stay, and the status line
    // is not restored from `SectionStatus`.
    bool complete = true;
};

// Reads the answer `body` to a fetch of `section` (1, 2, 4, 5, 6, 8, 9 or 10).
// `pageSize` is the songs-per-page text the request sent, for the page summary.
Answer readAnswer(int section, std::string_view body, const QString& pageSize);

}  // namespace tb::catalogue
