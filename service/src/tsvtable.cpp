/*
 * Parses a tab-separated text file into a header and data rows. load reads the whole file and
 * splits it into lines, dropping a trailing carriage return and skipping blank and '#' lines. The
 * first line left becomes the header, and every later line must have exactly as many fields. Each
 * data row keeps its file line number in lines_, at the same index as in rows_, so lineOf and
 * field address the same row. field and hasColumn find a column by a linear scan of the header.
 */
#include "tsvtable.h"

#include "base/files.h"

namespace tb::service {

namespace {

// Always yields at least one field: "a\t\tb" gives "a", "", "b", and "a\t" gives "a" and an empty
// last field.
std::vector<std::string> splitTabs(std::string_view line) {
    std::vector<std::string> out;
    size_t start = 0;
    for (;;) {
        auto tab = line.find('\t', start);
        // When no tab is left, npos as the count takes the rest of the line.
        out.emplace_back(line.substr(start, tab == std::string_view::npos ? tab : tab - start));
        if (tab == std::string_view::npos)
            break;
        start = tab + 1;
    }
    return out;
}

}  // namespace

std::optional<TsvTable> TsvTable::load(const std::filesystem::path& path, std::string* error) {
    auto fail = [&](const std::string& why) -> std::optional<TsvTable> {
        if (error)
            *error = path.string() + ": " + why;
        return std::nullopt;
    };
    auto bytes = base::readFile(path);
    if (!bytes)
        return fail("cannot be read");

    TsvTable table;
    std::string_view text = *bytes;
    int lineNo = 0;
    // A last line without a newline is still read; a final newline leaves text empty, so no extra
    // empty line is counted.
    while (!text.empty()) {
        auto end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        ++lineNo;
        // Removing the CR first lets CRLF files parse alike and makes a line of only "\r" count as
        // blank.
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.empty() || line.front() == '#')
            continue;
        auto fields = splitTabs(line);
        // The first line that is neither blank nor a comment is the header, whatever its content.
        if (table.header_.empty()) {
            table.header_ = std::move(fields);
            continue;
        }
        if (fields.size() != table.header_.size()) {
            return fail("line " + std::to_string(lineNo) + ": " + std::to_string(fields.size()) +
                        " fields, the header has " + std::to_string(table.header_.size()));
        }
        table.rows_.push_back(std::move(fields));
        table.lines_.push_back(lineNo);
    }
    // A file of only blank and comment lines ends here.
    if (table.header_.empty())
        return fail("no header line");
    return table;
}

// row must be below rows(); it is not checked. With duplicate column names the first wins. A
// missing column returns a reference to a function-static empty string that stays valid for the
// program's life.
const std::string& TsvTable::field(size_t row, std::string_view column) const {
    static const std::string empty;
    for (size_t i = 0; i < header_.size(); ++i) {
        if (header_[i] == column)
            return rows_[row][i];
    }
    return empty;
}

bool TsvTable::hasColumn(std::string_view column) const {
    for (const auto& h : header_) {
        if (h == column)
            return true;
    }
    return false;
}

}  // namespace tb::service
