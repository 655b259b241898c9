/*
 * Checks DownloadListModel, the table model behind the download list: its six columns and headers,
 * the cells and custom roles it serves, and how inserting, deleting and moving rows keep
 * activeTask on the same task. Each case fills a fresh model with five rows named "0" to "4", sets
 * the row in transfer, makes one change, then compares the row names and the new active index.
 */
#include "core/downloads/downloadlistmodel.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace tb::downloads {
namespace {

// Five rows named "0" to "4"; rows named in `finished` read "100%".
DownloadListModel& fill(DownloadListModel& model, int active, const std::string& finished = {}) {
    // Rows start Waiting at "5%", or Finished at "100%" when their digit is in finished; their
    // other text fields stay empty.
    std::vector<Task> tasks;
    for (char name = '0'; name <= '4'; ++name) {
        // finished is a set of digit characters, so "03" marks rows 0 and 3.
        const bool done = finished.find(name) != std::string::npos;
        tasks.push_back({QString(QLatin1Char(name)),
                         {},
                         {},
                         {},
                         done ? QStringLiteral("100%") : QStringLiteral("5%"),
                         {},
                         done ? TaskState::Finished : TaskState::Waiting});
    }
    model.setTasks(tasks);
    // This is set after setTasks, so the active index refers to the rows just loaded.
    model.setActiveTask(active);
    return model;
}

// Joins the one-character names, so "0234" reads as the remaining rows in order.
std::string names(const DownloadListModel& model) {
    std::string out;
    for (const Task& t : model.tasks())
        out += t.name.toStdString();
    return out;
}

TEST(DownloadList, Columns) {
    DownloadListModel model;
    ASSERT_EQ(model.columnCount(), 6);
    // Column 0 has an empty caption and a width of 20; the captions compare as UTF-8 text.
    const char* captions[] = {"", "歌曲名称", "歌曲大小", "完成数", "速度", "进度"};
    const int widths[] = {20, 300, 80, 80, 60, 60};
    ASSERT_EQ(DownloadListModel::columns().size(), 6u);
    for (int c = 0; c < 6; ++c) {
        EXPECT_EQ(model.headerData(c, Qt::Horizontal).toString(), QString::fromUtf8(captions[c]));
        EXPECT_EQ(DownloadListModel::columns()[size_t(c)].width, widths[c]);
    }
    // Only column 2 is checked for alignment: its header is right-aligned and vertically centred.
    EXPECT_EQ(model.headerData(2, Qt::Horizontal, Qt::TextAlignmentRole).toInt(),
              int(Qt::AlignRight | Qt::AlignVCenter));
}

TEST(DownloadList, CellsRolesAndInsertAtTheTop) {
    DownloadListModel model;
    fill(model, 2);
    model.insertTop({QStringLiteral("new.wma"), QStringLiteral("未知"), QStringLiteral("未知"),
                     QStringLiteral("未知"), QStringLiteral("0%"), QStringLiteral("/d|eA=="),
                     TaskState::Waiting});
    // The new row goes above row 0, so every old row moves down by one.
    EXPECT_EQ(names(model), "new.wma01234");
    EXPECT_EQ(model.activeTask(), 3);  // the row in transfer moved down by one
    EXPECT_EQ(model.data(model.index(0, 1)).toString(), QStringLiteral("new.wma"));
    EXPECT_EQ(model.data(model.index(0, 5)).toString(), QStringLiteral("0%"));
    // Column 0 gives no display text; the row's state comes through StateRole instead.
    EXPECT_EQ(model.data(model.index(0, 0)).toString(), QString());
    // TaskDataRole answers on any column of the row, here column 3.
    EXPECT_EQ(model.data(model.index(0, 3), DownloadListModel::TaskDataRole).toString(),
              QStringLiteral("/d|eA=="));
    model.setState(0, TaskState::Transferring);
    // StateRole gives the state as its integer, 1 for Transferring.
    EXPECT_EQ(model.data(model.index(0, 0), DownloadListModel::StateRole).toInt(), 1);
}

TEST(DownloadList, DeleteSelectedKeepsTheRowInTransfer) {
    struct Case {
        const char* what;
        int active;
        bool idle;
        QList<int> selected;
        std::string rows;
        int activeAfter;
    };
    // When not idle, a selection that holds the row in transfer deletes only the selected rows
    // above it; a selection that misses it deletes every selected row. While idle, every selected
    // row goes, and the expected active index 1 is 2 minus the one deleted row above it. Indices
    // outside the rows are ignored.
    const Case cases[] = {
        {"above the row in transfer", 2, false, {0, 1}, "234", 0},
        {"the row in transfer and rows below it stay", 2, false, {1, 2, 3}, "0234", 1},
        {"while idle everything selected goes", 2, true, {1, 2, 3}, "04", 1},
        {"below the row in transfer", 2, false, {3, 4}, "012", 2},
        {"in any order", 2, false, {4, 0}, "123", 1},
        {"nothing selected", 2, false, {}, "01234", 2},
        {"rows that do not exist", 2, false, {7, -1}, "01234", 2},
    };
    for (const Case& c : cases) {
        DownloadListModel model;
        fill(model, c.active);
        // The row numbers may come in any order and may include rows that do not exist.
        model.deleteSelected(c.selected, c.idle);
        EXPECT_EQ(names(model), c.rows) << c.what;
        EXPECT_EQ(model.activeTask(), c.activeAfter) << c.what;
    }
}

TEST(DownloadList, DeleteFinished) {
    DownloadListModel model;
    // Rows 0 and 3 are finished. Row 0 lies above the active row 2, so after both go the active
    // index drops to 1.
    fill(model, 2, "03");
    EXPECT_EQ(model.deleteFinished(), 2);
    EXPECT_EQ(names(model), "124");
    EXPECT_EQ(model.activeTask(), 1);
    // A second call finds nothing finished, returns 0 and leaves the rows alone.
    EXPECT_EQ(model.deleteFinished(), 0);
    EXPECT_EQ(names(model), "124");
}

TEST(DownloadList, MovesKeepActiveTaskOnItsRow) {
    using Move = std::function<int(DownloadListModel&)>;
    struct Case {
        const char* what;
        int active;
        Move move;
        int moved;  // new number of the moved row, -1 nothing moved
        std::string rows;
        int activeAfter;
    };
    // moved is the moved row's new index, or -1 when nothing moved. Moving the active row takes
    // activeTask with it. Moving another row across it, from below to above or the other way,
    // shifts it by one; a move that does not cross it leaves it. A drag takes out the source row
    // and puts it at the target index, so dragOnto(3, 1) gives "03124".
    const Case cases[] = {
        {"top: the row in transfer", 3, [](auto& m) { return m.moveToTop(3); }, 0, "30124", 0},
        {"top: a row below it", 1, [](auto& m) { return m.moveToTop(3); }, 0, "30124", 2},
        {"top: a row above it", 3, [](auto& m) { return m.moveToTop(1); }, 0, "10234", 3},
        {"top: no such row", 3, [](auto& m) { return m.moveToTop(5); }, -1, "01234", 3},
        {"bottom: the row in transfer", 1, [](auto& m) { return m.moveToBottom(1); }, 4, "02341", 4},
        {"bottom: a row above it", 3, [](auto& m) { return m.moveToBottom(1); }, 4, "02341", 2},
        {"bottom: a row below it", 1, [](auto& m) { return m.moveToBottom(3); }, 4, "01243", 1},
        {"drag: the row in transfer up", 3, [](auto& m) { return m.dragOnto(3, 1); }, 1, "03124", 1},
        {"drag up over it", 2, [](auto& m) { return m.dragOnto(3, 1); }, 1, "03124", 3},
        {"drag up onto it", 1, [](auto& m) { return m.dragOnto(3, 1); }, 1, "03124", 2},
        {"drag down over it", 2, [](auto& m) { return m.dragOnto(1, 3); }, 3, "02314", 1},
        {"drag down onto it", 3, [](auto& m) { return m.dragOnto(1, 3); }, 3, "02314", 2},
        {"drag beside it", 4, [](auto& m) { return m.dragOnto(1, 3); }, 3, "02314", 4},
        {"drag onto itself", 2, [](auto& m) { return m.dragOnto(2, 2); }, 2, "01234", 2},
        {"drag where there is no row", 2, [](auto& m) { return m.dragOnto(1, 9); }, -1, "01234", 2},
    };
    for (const Case& c : cases) {
        DownloadListModel model;
        fill(model, c.active);
        // The name is taken before the move, so the last check proves activeTask still names the
        // same task and is not just the expected number.
        const QString activeName = model.task(c.active).name;
        // Each lambda with an auto parameter is held in a std::function<int(DownloadListModel&)>
        // and runs one move on the model it is given.
        EXPECT_EQ(c.move(model), c.moved) << c.what;
        EXPECT_EQ(names(model), c.rows) << c.what;
        EXPECT_EQ(model.activeTask(), c.activeAfter) << c.what;
        EXPECT_EQ(model.task(model.activeTask()).name, activeName) << c.what;
    }
}

}  // namespace
}  // namespace tb::downloads
