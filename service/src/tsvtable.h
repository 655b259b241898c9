#pragma once
// The catalogue's table files: UTF-8, tab-separated, a header line naming the columns,
// "#" starting a comment line, blank lines skipped.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tb::service {

class TsvTable {
public:
    // nullopt with a message when the file cannot be read, has no header, or a row has
    // another number of fields than the header.
    static std::optional<TsvTable> load(const std::filesystem::path& path, std::string* error);

    // Number of data rows.
    size_t rows() const { return rows_.size(); }

    // Field `column` of data row `row`; empty when the table has no such column.
    const std::string& field(size_t row, std::string_view column) const;

    // Line number of data row `row` in the file, for messages.
    int lineOf(size_t row) const { return lines_[row]; }

    // True when the header names `column`.
    bool hasColumn(std::string_view column) const;

private:
    std::vector<std::string> header_;             // column names
    std::vector<std::vector<std::string>> rows_;  // fields of each data row
    std::vector<int> lines_;                      // file line of each data row
};

}  // namespace tb::service
