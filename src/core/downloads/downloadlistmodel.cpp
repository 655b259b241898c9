/*
 * Presents the task vector as a six-column table and keeps activeTask_ on the same task while rows
 * are inserted, deleted and moved. Captions and alignment come from one static column table
 * indexed by column number. Each row change is wrapped in the matching model notification so
 * attached views stay in step.
 */
#include "core/downloads/downloadlistmodel.h"

#include "core/downloads/transfertexts.h"

#include <algorithm>

namespace tb::downloads {

namespace {

constexpr Qt::Alignment kLeft = Qt::AlignLeft | Qt::AlignVCenter;
constexpr Qt::Alignment kRight = Qt::AlignRight | Qt::AlignVCenter;

// Both helpers index the static table without a bounds check; callers must keep column below
// ColumnCount, as data and headerData do.
QString caption(int column) {
    return DownloadListModel::columns()[size_t(column)].caption;
}

Qt::Alignment alignment(int column) {
    return DownloadListModel::columns()[size_t(column)].alignment;
}

QString text(const Task& t, int column) {
    switch (column) {
    case DownloadListModel::NameColumn: return t.name;
    case DownloadListModel::SizeColumn: return t.size;
    case DownloadListModel::DoneColumn: return t.done;
    case DownloadListModel::SpeedColumn: return t.speed;
    case DownloadListModel::ProgressColumn: return t.progress;
    default: return {};
    }
}

}  // namespace

const std::vector<shell::ListColumn>& DownloadListModel::columns() {
    using shell::ColumnFit;
    const QString size = QStringLiteral("999.99MB");
    static const std::vector<shell::ListColumn> kColumns{
        {QString(), 20, kLeft, ColumnFit::Fixed},
        {QStringLiteral("歌曲名称"), 300, kLeft, ColumnFit::Absorb},
        {QStringLiteral("歌曲大小"), 80, kRight, ColumnFit::Interactive, size},
        {QStringLiteral("完成数"), 80, kRight, ColumnFit::Interactive, size},
        {QStringLiteral("速度"), 60, kRight, ColumnFit::Interactive, QStringLiteral("9999999.99KB")},
        {QStringLiteral("进度"), 60, kRight, ColumnFit::Interactive, QStringLiteral("100%")},
    };
    return kColumns;
}

DownloadListModel::DownloadListModel(QObject* parent)
    : QAbstractTableModel(parent) {}

int DownloadListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(tasks_.size());
}

int DownloadListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant DownloadListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || !contains(index.row()) || index.column() >= ColumnCount)
        return {};
    const Task& t = tasks_[size_t(index.row())];
    switch (role) {
    case Qt::DisplayRole: return text(t, index.column());
    case Qt::TextAlignmentRole: return int(alignment(index.column()));
    case StateRole: return int(t.state);
    case TaskDataRole: return t.taskData;
    default: return {};
    }
}

QVariant DownloadListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= ColumnCount)
        return {};
    switch (role) {
    case Qt::DisplayRole: return caption(section);
    case Qt::TextAlignmentRole: return int(alignment(section));
    default: return {};
    }
}

void DownloadListModel::setTasks(std::vector<Task> tasks) {
    beginResetModel();
    tasks_ = std::move(tasks);
    endResetModel();
}

void DownloadListModel::setTask(int row, const Task& task) {
    if (!contains(row))
        return;
    tasks_[size_t(row)] = task;
    emit dataChanged(index(row, 0), index(row, ColumnCount - 1));
}

void DownloadListModel::setState(int row, TaskState state) {
    if (!contains(row))
        return;
    tasks_[size_t(row)].state = state;
    // The whole row: the view draws the row in transfer in another colour.
    emit dataChanged(index(row, 0), index(row, ColumnCount - 1));
}

void DownloadListModel::insertTop(const Task& task) {
    beginInsertRows({}, 0, 0);
    tasks_.insert(tasks_.begin(), task);
    endInsertRows();
    // The new row takes index 0 above the active one, so e.g. active 3 becomes 4.
    ++activeTask_;
}

void DownloadListModel::removeAt(int row) {
    beginRemoveRows({}, row, row);
    tasks_.erase(tasks_.begin() + row);
    endRemoveRows();
}

int DownloadListModel::deleteSelected(QList<int> selected, bool transferIdle) {
    // Sorting, removing duplicates and dropping rows that do not exist leaves ascending valid
    // rows; e.g. {5,2,2,9} with 6 rows becomes {2,5}.
    std::sort(selected.begin(), selected.end());
    selected.erase(std::unique(selected.begin(), selected.end()), selected.end());
    selected.removeIf([this](int row) { return !contains(row); });
    int deleted = 0;
    const qsizetype repetitions = selected.size();
    // Each pass deletes the lowest remaining row, then renumbers the rest; e.g. {2,5}: row 2 goes,
    // then 5 becomes 4 and is deleted next.
    for (qsizetype i = 0; i < repetitions && !selected.isEmpty(); ++i) {
        const int row = selected.first();
        if (row == activeTask_ && !transferIdle)
            break;  // every later repetition takes this same row again
        // Only a deleted row above the active one renumbers it; deleting rows below leaves it
        // unchanged.
        if (row < activeTask_)
            --activeTask_;
        removeAt(row);
        ++deleted;
        selected.removeFirst();
        for (int& other : selected)
            --other;  // every one lay below the deleted row
    }
    return deleted;
}

int DownloadListModel::deleteFinished() {
    int deleted = 0;
    // Bottom to top, so removing a row never renumbers rows still to be checked.
    for (int row = rowCount() - 1; row >= 0; --row) {
        if (tasks_[size_t(row)].progress != kComplete)
            continue;
        if (row < activeTask_)
            --activeTask_;
        removeAt(row);
        ++deleted;
    }
    return deleted;
}

int DownloadListModel::moveRow(int from, int to, int newActive) {
    if (from != to) {
        // Qt counts the destination before the move takes place.
        beginMoveRows({}, from, from, {}, to > from ? to + 1 : to);
        Task moved = std::move(tasks_[size_t(from)]);
        tasks_.erase(tasks_.begin() + from);
        tasks_.insert(tasks_.begin() + to, std::move(moved));
        endMoveRows();
    }
    // Applied even when from equals to, so a move onto itself still sets activeTask_.
    activeTask_ = newActive;
    return to;
}

int DownloadListModel::moveToTop(int row) {
    if (!contains(row))
        return -1;
    const int a = activeTask_;
    // The moved row becomes 0 and an active row above it shifts down; e.g. active 2, row 5 to top:
    // active becomes 3.
    return moveRow(row, 0, row == a ? 0 : (a < row ? a + 1 : a));
}

int DownloadListModel::moveToBottom(int row) {
    if (!contains(row))
        return -1;
    const int a = activeTask_;
    const int last = rowCount() - 1;
    // Rows below the moved one shift up; e.g. 5 rows, active 3, row 1 to bottom: active becomes 2
    // and the moved row 4.
    return moveRow(row, last, row == a ? last : (row < a ? a - 1 : a));
}

int DownloadListModel::dragOnto(int row, int target) {
    if (!contains(row) || !contains(target))
        return -1;
    const int a = activeTask_;
    int active = a;
    // Rows between target and the moved row shift one place toward the slot it left; e.g. row 4
    // onto 1 with active 2 makes active 3.
    if (row == a)
        active = target;
    else if (target <= a && a < row)
        active = a + 1;
    else if (row < a && a <= target)
        active = a - 1;
    return moveRow(row, target, active);
}

}  // namespace tb::downloads
