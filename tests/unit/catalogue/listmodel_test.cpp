// The catalogue list model: column sets, cells as the lists count them, roles.

#include "core/catalogue/cataloguelistmodel.h"

#include <gtest/gtest.h>

namespace tb::catalogue {
namespace {

using Column = CatalogueListModel::Column;
// These are the alignments the model reports through Qt::TextAlignmentRole, compared as plain
// ints.
constexpr int kLeft = Qt::AlignLeft | Qt::AlignVCenter;
constexpr int kCentre = Qt::AlignHCenter | Qt::AlignVCenter;

// Holds one expected column: its header caption, its width from columns(), and its header
// alignment.
struct Expected {
    const char* caption;
    int width;
    int alignment;
};

// The ASSERT on the count stops the loop before it indexes past the end of expected when the model
// has more columns. The `<< i` tags each failure with its column.
void expectColumns(const CatalogueListModel& model, const std::vector<Expected>& expected) {
    ASSERT_EQ(model.columnCount(), int(expected.size()));
    for (int i = 0; i < model.columnCount(); ++i) {
        EXPECT_EQ(model.headerData(i, Qt::Horizontal).toString(),
                  QString::fromUtf8(expected[size_t(i)].caption))
            << i;
        EXPECT_EQ(model.headerData(i, Qt::Horizontal, Qt::TextAlignmentRole).toInt(),
                  expected[size_t(i)].alignment)
            << i;
        EXPECT_EQ(model.columns()[size_t(i)].width, expected[size_t(i)].width) << i;
    }
}

// The song, radio and magazine sets each start with a 20-wide icon column that has no caption. The
// singer set takes its single caption from the caller. Built with false, it has no icon column and
// no vertical header data.
TEST(CatalogueListModel, ColumnSets) {
    expectColumns(CatalogueListModel(CatalogueListModel::songColumns()), {{"", 20, kLeft},
                                                                          {"歌曲名称", 300, kLeft},
                                                                          {"歌手名称", 120, kLeft},
                                                                          {"专辑名称", 140, kLeft},
                                                                          {"人气指数", 60, kCentre},
                                                                          {"发布时间", 70, kCentre}});
    expectColumns(
        CatalogueListModel(CatalogueListModel::radioColumns()),
        {{"", 20, kLeft}, {"电台名称", 160, kLeft}, {"电台简介", 300, kLeft}, {"人气指数", 70, kCentre}});
    expectColumns(CatalogueListModel(CatalogueListModel::magazineColumns()), {{"", 20, kLeft},
                                                                              {"杂志名称", 300, kLeft},
                                                                              {"杂志期号", 160, kCentre},
                                                                              {"杂志编辑", 160, kCentre},
                                                                              {"人气指数", 60, kCentre},
                                                                              {"发布时间", 70, kCentre}});
    const CatalogueListModel singers(CatalogueListModel::singerColumns(QStringLiteral("　　　　乐队组合")),
                                     false);
    expectColumns(singers, {{"　　　　乐队组合", 154, kLeft}});
    EXPECT_FALSE(singers.hasIconColumn());
    EXPECT_FALSE(singers.headerData(0, Qt::Vertical).isValid());
}

// cell() counts columns the way the lists do. Column 0 is the icon column and reads empty. Columns
// 1 to 5 hold the row's texts. Column 6, one past the six visible columns, gives the row's entry
// data. A column beyond that, a text missing from a short row, or a row past the end gives an
// empty string instead of failing.
TEST(CatalogueListModel, CellsAsTheListCountsThem) {
    CatalogueListModel model(CatalogueListModel::songColumns());
    model.setRows({{{"歌", "手", "辑", "9", "2007"}, "12|a/b.wma", 0}, {{"短"}, "3|c", 1}});
    ASSERT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.cell(0, 0), "");
    EXPECT_EQ(model.cell(0, 1), "歌");
    EXPECT_EQ(model.cell(0, 2), "手");
    EXPECT_EQ(model.cell(0, 3), "辑");
    EXPECT_EQ(model.cell(0, 5), "2007");
    EXPECT_EQ(model.cell(0, 6), "12|a/b.wma");  // the hidden cell after the visible ones
    EXPECT_EQ(model.cell(0, 7), "");
    EXPECT_EQ(model.cell(1, 2), "");  // a short row
    EXPECT_EQ(model.cell(1, 6), "3|c");
    EXPECT_EQ(model.cell(2, 1), "");

    // Through the Qt model interface the same row gives its text for the display role. EntryRole
    // gives the entry data from any column, IconRole gives the icon number, and each column
    // reports its own alignment.
    const QModelIndex title = model.index(0, 1);
    EXPECT_EQ(title.data().toString(), "歌");
    EXPECT_EQ(model.index(0, 0).data().toString(), "");
    EXPECT_EQ(title.data(CatalogueListModel::EntryRole).toString(), "12|a/b.wma");
    EXPECT_EQ(model.index(1, 0).data(CatalogueListModel::IconRole).toInt(), 1);
    EXPECT_EQ(model.index(0, 4).data(Qt::TextAlignmentRole).toInt(), kCentre);
    EXPECT_EQ(model.index(0, 2).data(Qt::TextAlignmentRole).toInt(), kLeft);

    // With no icon column, the first text sits at column 0 for both cell() and the display role.
    CatalogueListModel singers(CatalogueListModel::singerColumns(QStringLiteral("x")), false);
    singers.appendRow({{"歌手甲"}, {}, 0});
    EXPECT_EQ(singers.cell(0, 0), "歌手甲");
    EXPECT_EQ(singers.index(0, 0).data().toString(), "歌手甲");
}

// One setIcon call on a row gives one dataChanged that spans that row from its first to its last
// column. Row -1 sets every row. The -1 call and the call for row 3 together add only one more
// signal, and it ends at the bottom-right cell index(2, 3).
TEST(CatalogueListModel, IconsAndChanges) {
    CatalogueListModel model(CatalogueListModel::radioColumns());
    model.setRows({{{"a"}, "1|x", 0}, {{"b"}, "2|y", 0}, {{"c"}, "3|z", 0}});
    std::vector<std::pair<QModelIndex, QModelIndex>> changed;
    QObject::connect(&model, &QAbstractItemModel::dataChanged,
                     [&](const QModelIndex& from, const QModelIndex& to) { changed.emplace_back(from, to); });
    model.setIcon(1, 1);
    ASSERT_EQ(changed.size(), 1u);
    EXPECT_EQ(changed[0].first, model.index(1, 0));
    EXPECT_EQ(changed[0].second, model.index(1, 3));
    EXPECT_EQ(model.row(1).icon, 1);
    model.setIcon(-1, 0);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(model.row(i).icon, 0);
    model.setIcon(3, 1);  // no such row
    EXPECT_EQ(changed.size(), 2u);
    EXPECT_EQ(changed[1].second, model.index(2, 3));

    // clear() goes through a model reset, so a view sees exactly one modelReset and no row
    // removals.
    int resets = 0;
    QObject::connect(&model, &QAbstractItemModel::modelReset, [&] { ++resets; });
    model.clear();
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(resets, 1);
}

}  // namespace
}  // namespace tb::catalogue
