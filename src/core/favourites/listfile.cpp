#include "core/favourites/listfile.h"

#include "base/files.h"
#include "core/playback/songentry.h"
#include "core/shell/barfields.h"

namespace tb::favourites {

namespace {

const QString kLocalSource = QStringLiteral("本地硬盘");
const QString kServiceSource = QStringLiteral("Lyrafon");

const QString& sourceOf(QStringView id) {
    return id == playback::kLocalId ? kLocalSource : kServiceSource;
}

// The fields of a line as views into it: the first four cut at "|", the rest after
// the fourth; fields missing from a short line stay empty.
struct Fields {
    QStringView id, title, singer, album, rest;
};

Fields fieldsOf(QStringView line) {
    Fields fields;
    QStringView rest = line;
    fields.id = shell::cutField(rest);
    fields.title = shell::cutField(rest);
    fields.singer = shell::cutField(rest);
    fields.album = shell::cutField(rest);
    fields.rest = rest;
    return fields;
}

// A whole line is kept shared when it has nothing to trim.
QString trimmed(const QString& text) {
    const QStringView kept = shell::trimmedLine(text);
    return kept.size() == text.size() ? text : kept.toString();
}

QString withoutBars(QString text) {
    return text.remove(u'|');
}

// An id that holds the host marker's ":" or passes for a local entry's "/" would shift
// where the readers cut the entry: the row has it as a new row would.
bool isOddId(QStringView id) {
    return id.contains(u':') || id.contains(u'/');
}

// Where the id ends in `entry` while `entry` is still the one the line's fields make;
// -1 once it is another.
qsizetype idLengthIn(QStringView entry, const Fields& read) {
    if (isOddId(read.id)) {
        const QString id = shell::idField(read.id);
        return entry.size() == id.size() + read.rest.size() && entry.startsWith(id) &&
                       entry.sliced(id.size()) == read.rest
                   ? id.size()
                   : -1;
    }
    // Compared in place: a save of a long list asks this of every row.
    return entry.size() == read.id.size() + read.rest.size() && entry.startsWith(read.id) &&
                   entry.sliced(read.id.size()) == read.rest
               ? read.id.size()
               : -1;
}

}  // namespace

QString sourceText(const QString& id) {
    return sourceOf(id);
}

Row rowFromLine(const QString& line) {
    return rowFromUntrimmedLine(trimmed(line));
}

Row rowFromUntrimmedLine(const QString& line) {
    const Fields fields = fieldsOf(line);
    Row row;
    row.cells = {fields.title.toString(), fields.singer.toString(), fields.album.toString(),
                 sourceOf(fields.id)};
    if (isOddId(fields.id)) {
        row.entry = shell::idField(fields.id).append(fields.rest);
    } else {
        row.entry.reserve(fields.id.size() + fields.rest.size());
        row.entry.append(fields.id).append(fields.rest);
    }
    row.line = line;
    return row;
}

QString lineFromRow(const Row& row) {
    QString id;
    QString rest;
    bool cut = false;
    if (row.line) {
        const Fields read = fieldsOf(*row.line);
        const qsizetype idLength = idLengthIn(row.entry, read);
        if (idLength >= 0) {
            if (row.cells.size() == 4 && row.cells[0] == read.title && row.cells[1] == read.singer &&
                row.cells[2] == read.album && row.cells[3] == sourceOf(read.id))
                return *row.line;
            // Only the cells changed: the id is where the line had it, not where the entry
            // alone would put it.
            id = row.entry.left(idLength);
            rest = row.entry.mid(idLength);
            cut = true;
        }
    }
    if (!cut) {
        // A local file's entry is the id and an absolute path, which may hold the marker too.
        const bool local = row.entry.startsWith(playback::kLocalId + u'/');
        const qsizetype marker = local ? -1 : row.entry.indexOf(playback::kHostMarker);
        if (marker >= 0) {
            id = row.entry.left(marker);
            rest = row.entry.mid(marker);
        } else {
            id = playback::kLocalId;
            rest = row.entry.mid(playback::kLocalId.size());
        }
    }
    const auto cell = [&row](int i) { return i < row.cells.size() ? row.cells[i] : QString(); };
    const QString title = withoutBars(cell(0));
    const QString singer = trimmed(withoutBars(cell(1)));
    const QString album = trimmed(withoutBars(cell(2)));
    return id + u'|' + title + u'|' + singer + u'|' + album + u'|' + rest;
}

std::vector<Row> readRows(const std::filesystem::path& path) {
    std::vector<Row> rows;
    const auto lines = base::readGbkLines(path);
    if (!lines)
        return rows;
    rows.reserve(lines->size());
    for (auto line = lines->rbegin(); line != lines->rend(); ++line)
        rows.push_back(rowFromLine(QString::fromStdString(*line)));
    return rows;
}

bool writeRows(const std::filesystem::path& path, const std::vector<Row>& rows) {
    std::vector<std::string> lines;
    lines.reserve(rows.size());
    for (auto row = rows.rbegin(); row != rows.rend(); ++row)
        lines.push_back(lineFromRow(*row).toStdString());
    return base::writeGbkLines(path, lines);
}

}  // namespace tb::favourites
