#pragma once
// The rows of one catalogue list (songs, radio stations, magazines, singers, favourites,
// download tasks): visible cells after the icon column, the row's data string (its
// `SongEntry`), and the row icon (0 plain, 1 the now-playing mark).
// The view draws stripes, icons and the now-playing colour from the roles below.

#include <QAbstractTableModel>
#include <QStringList>
#include "core/shell/listcolumn.h"

#include <optional>
#include <vector>

namespace tb::catalogue {

class CatalogueListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // Extra roles of every cell.
    enum Role {
        IconRole = Qt::UserRole + 1,  // int: the RowIcon (column 0 only shows it)
        EntryRole,                    // QString: the row's data string
    };

    // One column: caption, width, alignment, how it sizes (see ListColumn).
    using Column = shell::ListColumn;

    // What column 0 shows of a row.
    enum RowIcon : int {
        Plain = 0,       // nothing
        NowPlaying = 1,  // the mark of the row playing (or last asked to play)
    };

    struct Row {
        QStringList cells;  // visible cells after the icon column, in column order
        QString entry;      // the data string, also the hidden last cell
        int icon = Plain;   // a RowIcon
        // Favourites: the file line the row was read from. The row alone cannot say where
        // an odd line's id ended, so the line is written back as it was while it still
        // reads as this row.
        std::optional<QString> line = std::nullopt;
    };

    // `columns` includes the icon column as column 0 (a list without icons has none).
    explicit CatalogueListModel(std::vector<Column> columns, bool iconColumn = true,
                                QObject* parent = nullptr);

    // The column sets of the lists.
    static std::vector<Column> songColumns();
    static std::vector<Column> radioColumns();
    static std::vector<Column> magazineColumns();
    // The favourites list: icon, title, singer, album, source.
    static std::vector<Column> favouriteColumns();
    // `caption` is the singer list's header ("　　　　　男歌手" …).
    static std::vector<Column> singerColumns(const QString& caption);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // Replaces every row at once.
    void setRows(std::vector<Row> rows);
    // Puts `rows` before position `at` (clamped to the list) in one reset, as setRows() with
    // the whole list would, without copying the rows already there.
    void spliceRows(int at, std::vector<Row> rows);
    void appendRow(Row row);
    // Inserts `row` before position `at` (clamped to the list); returns where it went.
    int insertRow(int at, Row row);
    // Removes the rows at `indexes` (any order, repeats and strays ignored).
    void removeRowsAt(QList<int> indexes);
    void clear();

    const Row& row(int index) const { return rows_[size_t(index)]; }
    // Cell `cell` counted as the list counts it: 0 is the empty cell under the icon
    // column, 1 the first visible text; the cell after the visible ones is the data string.
    QString cell(int row, int cell) const;
    // Sets the icon of one row, or of every row with row = -1.
    void setIcon(int row, int icon);
    bool hasIconColumn() const { return iconColumn_; }
    const std::vector<Column>& columns() const { return columns_; }

private:
    std::vector<Column> columns_;
    std::vector<Row> rows_;
    bool iconColumn_ = true;
};

}  // namespace tb::catalogue
