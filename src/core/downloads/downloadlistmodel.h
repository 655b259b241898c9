#pragma once
// The rows of `download_lv`: one download task each, with its state icon, its five texts
// and its hidden `TaskData`. Also holds `ActiveTask`, the row the transfer works on, and
// the commands that delete and move rows, which keep `ActiveTask` on that row.
// The view draws stripes, the state icon and the in-transfer colour from the roles below.

#include <QAbstractTableModel>
#include <QList>
#include <QString>
#include "core/shell/listcolumn.h"

#include <vector>

namespace tb::downloads {

// A task's state, shown by the icon of column 0; the numbers are the icons.
enum class TaskState : int {
    Finished = 0,      // "进度" reads "100%"
    Transferring = 1,  // the one row being transferred
    Waiting = 2,       // new, stopped or failed
};

// One task as the list and `download.list` hold it.
struct Task {
    QString name;                          // "歌曲名称": the file name
    QString size;                          // "歌曲大小": total size text, "未知" until known
    QString done;                          // "完成数": size present, "未知" until known
    QString speed;                         // "速度": speed text, "未知" until known
    QString progress;                      // "进度": percentage and "%"
    QString taskData;                      // `TaskData`: directory "|" Base64 of the address
    TaskState state = TaskState::Waiting;  // the icon
    bool operator==(const Task&) const = default;
};

class DownloadListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // The columns of `download_lv`.
    enum Column : int {
        IconColumn,
        NameColumn,
        SizeColumn,
        DoneColumn,
        SpeedColumn,
        ProgressColumn,
        ColumnCount
    };
    // Extra roles of every cell.
    enum Role {
        StateRole = Qt::UserRole + 1,  // int: the TaskState (column 0 shows it as the icon)
        TaskDataRole,                  // QString: the row's `TaskData`
    };

    // The columns, in `Column` order: captions, widths, alignment, how each sizes.
    static const std::vector<shell::ListColumn>& columns();

    explicit DownloadListModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // Replaces every row at once.
    void setTasks(std::vector<Task> tasks);
    const std::vector<Task>& tasks() const { return tasks_; }
    const Task& task(int row) const { return tasks_[size_t(row)]; }
    bool contains(int row) const { return row >= 0 && row < rowCount(); }

    // Replaces one row's task (a no-op for a row that does not exist).
    void setTask(int row, const Task& task);
    void setState(int row, TaskState state);

    // `ActiveTask`: the row of the task the transfer works on.
    int activeTask() const { return activeTask_; }
    void setActiveTask(int row) { activeTask_ = row; }

    // Inserts `task` at the top; the row in transfer moves down by one.
    void insertTop(const Task& task);

    // Deletes the selected rows, first selected first. The row `ActiveTask` goes only when
    // `transferIdle`; while its transfer runs it stays, and so does every selected row
    // below it. Rows above `ActiveTask` that go move it up. Returns the rows deleted.
    int deleteSelected(QList<int> selected, bool transferIdle);

    // Deletes every finished row (bottom to top), keeping `ActiveTask` on its row.
    int deleteFinished();

    // Moves row `row` to the top, to the bottom, or onto row `target` (it ends where the
    // target was); `ActiveTask` follows its row. The moved row's new number, or -1 when
    // nothing moved (no such row, no such target).
    int moveToTop(int row);
    int moveToBottom(int row);
    int dragOnto(int row, int target);

private:
    // Moves one row and applies the ActiveTask rule; returns `to`.
    int moveRow(int from, int to, int newActive);
    void removeAt(int row);

    std::vector<Task> tasks_;  // top row first
    int activeTask_ = 0;       // `ActiveTask`
};

}  // namespace tb::downloads
