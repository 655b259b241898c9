#pragma once
// The ".Mls" file of one favourites list: GBK text, CR LF line ends, no header, the
// bottom row first. A line is id "|" title "|" singer "|" album "|" rest, where the
// rest is everything after the fourth "|": `HostMarker` and the `Url` for a song of
// the service, the full path for a file on this computer.

#include "core/catalogue/cataloguelistmodel.h"

#include <QString>

#include <filesystem>
#include <vector>

namespace tb::favourites {

using Row = catalogue::CatalogueListModel::Row;

// The source cell of a row with id `id`: "本地硬盘" for "0000000", else "Lyrafon".
QString sourceText(const QString& id);

// The row a line makes: cells title, singer, album, source; entry id + rest. A line
// short of fields still makes a row (missing fields are empty); blanks and control
// characters around the line are dropped first. The row keeps that trimmed line.
Row rowFromLine(const QString& line);
// As rowFromLine, but the line is cut as it stands (an import does not trim).
Row rowFromUntrimmedLine(const QString& line);

// The line for a row: the line it was read from while that still reads as this row, so
// loading and saving never changes a line. Otherwise id and rest from its entry, "|"
// taken out of the cells, the singer and album trimmed (the title is not).
QString lineFromRow(const Row& row);

// The rows of the file at `path`, top row first. A missing or unreadable file has none.
std::vector<Row> readRows(const std::filesystem::path& path);

// Replaces the file at `path` with `rows`, bottom row first. False when it could not
// be written; the old file then stays whole.
[[nodiscard]] bool writeRows(const std::filesystem::path& path, const std::vector<Row>& rows);

}  // namespace tb::favourites
