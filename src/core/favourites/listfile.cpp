#include "core/favourites/listfile.h"

#include "base/files.h"
#include "base/text.h"
#include "core/playback/songentry.h"

namespace tb::favourites {

namespace {

const QString kLocalSource = QStringLiteral("本地硬盘");
const QString kServiceSource = QStringLiteral("Lyrafon");

// Cuts the text before the first "|" off `rest`; empty and nothing cut without one.
QString cutField(QString& rest) {
    const qsizetype bar = rest.indexOf(u'|');
    if (bar < 0)
        return {};
    QString field = rest.left(bar);
    rest.remove(0, bar + 1);
    return field;
}

QString trimmed(const QString& text) {
    return QString::fromStdString(std::string(base::trim(text.toStdString())));
}

QString withoutBars(QString text) {
    return text.remove(u'|');
}

}  // namespace

QString sourceText(const QString& id) {
    return id == playback::kLocalId ? kLocalSource : kServiceSource;
}

Row rowFromLine(const QString& line) {
    return rowFromUntrimmedLine(trimmed(line));
}

Row rowFromUntrimmedLine(const QString& line) {
    QString rest = line;
    const QString id = cutField(rest);
    const QString title = cutField(rest);
    const QString singer = cutField(rest);
    const QString album = cutField(rest);
    Row row;
    row.cells = {title, singer, album, sourceText(id)};
    row.entry = id + rest;
    row.line = line;
    return row;
}

QString lineFromRow(const Row& row) {
    if (row.line) {
        const Row read = rowFromUntrimmedLine(*row.line);
        if (read.cells == row.cells && read.entry == row.entry)
            return *row.line;
    }
    QString id;
    QString rest;
    const qsizetype marker = row.entry.indexOf(playback::kHostMarker);
    if (marker >= 0) {
        id = row.entry.left(marker);
        rest = row.entry.mid(marker);
    } else {
        id = playback::kLocalId;
        rest = row.entry.mid(playback::kLocalId.size());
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
