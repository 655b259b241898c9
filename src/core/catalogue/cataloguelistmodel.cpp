/*
 * Holds one catalogue list as a Qt table model: a column set fixed at construction and a vector of
 * rows, each with visible text cells, a data string and an icon number. The static column builders
 * put an icon column at position 0 in the song, radio, magazine and favourite sets, but not in the
 * singer set. data() maps a view column to a row cell through cell(), which skips that column when
 * the model was built with one. Bulk changes (setRows, spliceRows, clear) reset the model, while
 * single appends, inserts and removals send the narrower insert and remove signals.
 */
#include "core/catalogue/cataloguelistmodel.h"

#include <algorithm>

namespace tb::catalogue {

namespace {

constexpr Qt::Alignment kLeft = Qt::AlignLeft | Qt::AlignVCenter;
constexpr Qt::Alignment kCentre = Qt::AlignHCenter | Qt::AlignVCenter;
using shell::ColumnFit;

// The usual longest texts of the number and date columns.
const QString kPopularity = QStringLiteral("999999");
const QString kDate = QStringLiteral("2006-12-31");

// A 20-wide, unlabelled, Fixed column that is column 0 of the song, radio, magazine and favourite
// sets.
CatalogueListModel::Column iconColumn() {
    return {QString(), 20, kLeft, ColumnFit::Fixed};
}

}  // namespace

// `iconColumn` must agree with `columns`. A singerColumns() set has no icon column, so pairing it
// with the default true would leave its only column empty, because cell 0 then maps to text index
// -1.
CatalogueListModel::CatalogueListModel(std::vector<Column> columns, bool iconColumn, QObject* parent)
    : QAbstractTableModel(parent),
      columns_(std::move(columns)),
      iconColumn_(iconColumn) {}

// The five text columns line up with the five song cells readAnswer fills: title, author, album,
// views, time. Only the title is Absorb; columns given no fit take ListColumn's default.
std::vector<CatalogueListModel::Column> CatalogueListModel::songColumns() {
    return {iconColumn(),
            {QStringLiteral("歌曲名称"), 300, kLeft, ColumnFit::Absorb},
            {QStringLiteral("歌手名称"), 120, kLeft},
            {QStringLiteral("专辑名称"), 140, kLeft},
            {QStringLiteral("人气指数"), 60, kCentre, ColumnFit::Interactive, kPopularity},
            {QStringLiteral("发布时间"), 70, kCentre, ColumnFit::Interactive, kDate}};
}

// The three text columns line up with the radio cells Title, Intro, View.
std::vector<CatalogueListModel::Column> CatalogueListModel::radioColumns() {
    return {iconColumn(),
            {QStringLiteral("电台名称"), 160, kLeft},
            {QStringLiteral("电台简介"), 300, kLeft, ColumnFit::Absorb},
            {QStringLiteral("人气指数"), 70, kCentre, ColumnFit::Interactive, kPopularity}};
}

// The five text columns line up with the magazine cells Title, Qihao, Author, View, Shijian.
std::vector<CatalogueListModel::Column> CatalogueListModel::magazineColumns() {
    return {
        iconColumn(),
        {QStringLiteral("杂志名称"), 300, kLeft, ColumnFit::Absorb},
        {QStringLiteral("杂志期号"), 160, kCentre, ColumnFit::Interactive, QStringLiteral("2006年第12期")},
        {QStringLiteral("杂志编辑"), 160, kCentre},
        {QStringLiteral("人气指数"), 60, kCentre, ColumnFit::Interactive, kPopularity},
        {QStringLiteral("发布时间"), 70, kCentre, ColumnFit::Interactive, kDate}};
}

std::vector<CatalogueListModel::Column> CatalogueListModel::favouriteColumns() {
    return {iconColumn(),
            {QStringLiteral("歌曲名称"), 300, kLeft, ColumnFit::Absorb},
            {QStringLiteral("歌手名称"), 160, kLeft},
            {QStringLiteral("专辑名称"), 160, kLeft},
            {QStringLiteral("歌曲来源"), 130, kCentre, ColumnFit::Interactive, QStringLiteral("本地硬盘")}};
}

std::vector<CatalogueListModel::Column> CatalogueListModel::singerColumns(const QString& caption) {
    return {{caption, 154, kLeft, ColumnFit::Fixed}};
}

// A flat table: a valid parent has no children, as a Qt table model must report.
int CatalogueListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(rows_.size());
}

int CatalogueListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(columns_.size());
}

// Indexes outside the current shape are rejected before rows_ is touched. IconRole and EntryRole
// answer the same for every column of a row.
QVariant CatalogueListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return {};
    const Row& r = rows_[size_t(index.row())];
    switch (role) {
    // Goes through cell(), so the icon-column shift applies here too.
    case Qt::DisplayRole: return cell(index.row(), index.column());
    case Qt::TextAlignmentRole: return int(columns_[size_t(index.column())].alignment);
    case IconRole: return r.icon;
    case EntryRole: return r.entry;
    default: return {};
    }
}

QVariant CatalogueListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Only horizontal headers have text; vertical ones get an empty variant.
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount())
        return {};
    const Column& c = columns_[size_t(section)];
    switch (role) {
    case Qt::DisplayRole: return c.caption;
    case Qt::TextAlignmentRole: return int(c.alignment);
    default: return {};
    }
}

// A reset makes attached views drop their persistent indexes, so selection and current row are
// lost.
void CatalogueListModel::setRows(std::vector<Row> rows) {
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
}

void CatalogueListModel::spliceRows(int at, std::vector<Row> rows) {
    // Clamped before the reset starts, so at = -3 prepends and at = 99 on a 10-row list appends.
    at = std::clamp(at, 0, rowCount());
    beginResetModel();
    rows_.insert(rows_.begin() + at, std::make_move_iterator(rows.begin()),
                 std::make_move_iterator(rows.end()));
    endResetModel();
}

void CatalogueListModel::appendRow(Row row) {
    const int at = rowCount();
    beginInsertRows({}, at, at);
    rows_.push_back(std::move(row));
    endInsertRows();
}

// Returns the clamped position: asking for 50 in a 10-row list puts the row at 10 and returns 10.
int CatalogueListModel::insertRow(int at, Row row) {
    at = std::clamp(at, 0, rowCount());
    beginInsertRows({}, at, at);
    rows_.insert(rows_.begin() + at, std::move(row));
    endInsertRows();
    return at;
}

void CatalogueListModel::removeRowsAt(QList<int> indexes) {
    // Sorting and removing duplicates turns {3, 1, 3} into {1, 3}, which is then removed as 3 and
    // then 1, each with its own signal pair.
    std::sort(indexes.begin(), indexes.end());
    indexes.erase(std::unique(indexes.begin(), indexes.end()), indexes.end());
    // From the bottom up, so the positions still to come stay valid.
    for (auto it = indexes.rbegin(); it != indexes.rend(); ++it) {
        const int at = *it;
        // Negative or too-large entries are skipped rather than passed to beginRemoveRows.
        if (at < 0 || at >= rowCount())
            continue;
        beginRemoveRows({}, at, at);
        rows_.erase(rows_.begin() + at);
        endRemoveRows();
    }
}

void CatalogueListModel::clear() {
    // An empty list is left alone, so views get no reset for a change that did not happen.
    if (rows_.empty())
        return;
    beginResetModel();
    rows_.clear();
    endResetModel();
}

// With an icon column and rows of three text cells on a four-column model, cell 0 is empty, cells
// 1 to 3 return cells[0] to cells[2], and cell 4 (equal to columnCount()) returns the entry.
QString CatalogueListModel::cell(int row, int cell) const {
    if (row < 0 || row >= rowCount() || cell < 0)
        return {};
    const Row& r = rows_[size_t(row)];
    // The data string is checked before the text mapping, so it is found even when a row has fewer
    // cells than columns.
    if (cell == columnCount())
        return r.entry;
    const int text = iconColumn_ ? cell - 1 : cell;
    // A row shorter than its columns, or a cell past the data string, gives an empty text.
    if (text < 0 || text >= r.cells.size() || cell > columnCount())
        return {};
    return r.cells[text];
}

void CatalogueListModel::setIcon(int row, int icon) {
    // Only -1 selects every row; other negatives and rows past the end do nothing. The empty check
    // also keeps rowCount() - 1 from becoming -1 in the all-rows case.
    if (rows_.empty() || row >= rowCount() || row < -1)
        return;
    const int first = row < 0 ? 0 : row;
    const int last = row < 0 ? rowCount() - 1 : row;
    for (int i = first; i <= last; ++i)
        rows_[size_t(i)].icon = icon;
    // The whole row: the view draws a marked row's text in another colour.
    emit dataChanged(index(first, 0), index(last, columnCount() - 1));
}

}  // namespace tb::catalogue
