#include "app/widgets/listcolumns.h"

#include "app/widgets/keyboardmenu.h"

#include <QEvent>
#include <QHeaderView>
#include <QStandardItemModel>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTreeView>

#include <algorithm>

namespace tb::gui {
namespace {

enum class Fit { Fixed, Interactive, Absorb };

// One column of a list: caption, width, alignment of caption and cells, how it sizes, and
// the longest text it usually shows (the column is never narrower than that text and its
// caption need in the list's font).
struct Column {
    QString caption;
    int width;
    Qt::Alignment align;
    Fit fit;
    QString usual = {};
};

const QString kPopularity = QStringLiteral("999999");
const QString kDate = QStringLiteral("2006-12-31");
const QString kSize = QStringLiteral("999.99MB");

constexpr Qt::Alignment kLeft = Qt::AlignLeft | Qt::AlignVCenter;
constexpr Qt::Alignment kCentre = Qt::AlignCenter;
constexpr Qt::Alignment kRight = Qt::AlignRight | Qt::AlignVCenter;

const Column kIcon{QString(), 20, kLeft, Fit::Fixed};

QList<Column> columnsOf(const QString& list) {
    static const QStringList songLists{"sousuo_lv", "xinge_lv", "tuijian_lv", "paihang_lv"};
    if (songLists.contains(list)) {
        return {kIcon,
                {"歌曲名称", 300, kLeft, Fit::Absorb},
                {"歌手名称", 120, kLeft, Fit::Interactive},
                {"专辑名称", 140, kLeft, Fit::Interactive},
                {"人气指数", 60, kCentre, Fit::Interactive, kPopularity},
                {"发布时间", 70, kCentre, Fit::Interactive, kDate}};
    }
    if (list == "diantai_lv") {
        return {kIcon,
                {"电台名称", 160, kLeft, Fit::Interactive},
                {"电台简介", 300, kLeft, Fit::Absorb},
                {"人气指数", 70, kCentre, Fit::Interactive, kPopularity}};
    }
    if (list == "zazhi_lv") {
        return {kIcon,
                {"杂志名称", 300, kLeft, Fit::Absorb},
                {"杂志期号", 160, kCentre, Fit::Interactive, QStringLiteral("2006年第12期")},
                {"杂志编辑", 160, kCentre, Fit::Interactive},
                {"人气指数", 60, kCentre, Fit::Interactive, kPopularity},
                {"发布时间", 70, kCentre, Fit::Interactive, kDate}};
    }
    if (list == "shoucang_lv") {
        return {kIcon,
                {"歌曲名称", 300, kLeft, Fit::Absorb},
                {"歌手名称", 160, kLeft, Fit::Interactive},
                {"专辑名称", 160, kLeft, Fit::Interactive},
                {"歌曲来源", 130, kCentre, Fit::Interactive, QStringLiteral("本地硬盘")}};
    }
    if (list == "download_lv") {
        return {kIcon,
                {"歌曲名称", 300, kLeft, Fit::Absorb},
                {"歌曲大小", 80, kRight, Fit::Interactive, kSize},
                {"完成数", 80, kRight, Fit::Interactive, kSize},
                {"速度", 60, kRight, Fit::Interactive, QStringLiteral("9999999.99KB")},
                {"进度", 60, kRight, Fit::Interactive, QStringLiteral("100%")}};
    }
    if (list == "man_lv") {
        return {{"　　　　　男歌手", 154, kLeft, Fit::Fixed}};
    }
    if (list == "woman_lv") {
        return {{"　　　　　女歌手", 154, kLeft, Fit::Fixed}};
    }
    if (list == "team_lv") {
        return {{"　　　　乐队组合", 154, kLeft, Fit::Fixed}};
    }
    if (list == "other_lv") {
        return {{"　　　　　未分类", 154, kLeft, Fit::Fixed}};
    }
    return {};
}

// The width `column` needs in `list` as it is styled now: its usual text in a cell and its
// caption in the header, each with the margins the style draws around it.
int neededWidth(QTreeView* list, int index, const Column& column) {
    int width = column.width;
    if (!column.usual.isEmpty()) {
        QStyleOptionViewItem cell;
        cell.initFrom(list);
        cell.font = list->font();
        cell.fontMetrics = QFontMetrics(cell.font);
        cell.features = QStyleOptionViewItem::HasDisplay;
        cell.text = column.usual;
        cell.displayAlignment = column.align;
        cell.decorationSize = list->iconSize();
        width = std::max(
            width, list->style()->sizeFromContents(QStyle::CT_ItemViewItem, &cell, QSize(), list).width());
    }
    if (!column.caption.isEmpty() && column.fit != Fit::Fixed)
        width = std::max(width, list->header()->sectionSizeHint(index));
    return width;
}

// Lays the columns out again when the font or style of the list or its header changes (a
// skin may bring either).
class Refit : public QObject {
public:
    explicit Refit(QTreeView* list)
        : QObject(list),
          list_(list) {
        list->installEventFilter(this);
        list->header()->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
            ListColumns::apply(list_);
        return false;
    }

private:
    QTreeView* list_;  // the list whose columns are laid out
};

void watchFont(QTreeView* list) {
    static constexpr char kWatched[] = "tonebrookRefit";
    if (list->property(kWatched).toBool())
        return;
    list->setProperty(kWatched, true);
    new Refit(list);
}

}  // namespace

QTreeView* ListColumns::makeList(QWidget* parent, const QString& name, bool severalRows) {
    auto* list = new QTreeView(parent);
    list->setObjectName(name);
    list->setRootIsDecorated(false);
    list->setItemsExpandable(false);
    list->setUniformRowHeights(true);
    list->setAllColumnsShowFocus(true);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setSelectionMode(severalRows ? QAbstractItemView::ExtendedSelection
                                       : QAbstractItemView::SingleSelection);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setIconSize(QSize(16, 16));
    list->setTextElideMode(Qt::ElideRight);
    // Rows are striped from the first one: even rows warm grey, odd rows white.
    list->setAlternatingRowColors(true);
    QPalette palette = list->palette();
    palette.setColor(QPalette::Base, QColor(247, 245, 243));
    palette.setColor(QPalette::AlternateBase, QColor(255, 255, 255));
    list->setPalette(palette);

    QHeaderView* header = list->header();
    header->setSectionsMovable(false);
    header->setSectionsClickable(false);
    header->setHighlightSections(false);
    header->setStretchLastSection(false);
    header->setMinimumSectionSize(20);

    const QList<Column> columns = columnsOf(name);
    auto* model = new QStandardItemModel(0, int(columns.size()), list);
    model->setObjectName(name + "_model");
    for (int i = 0; i < columns.size(); ++i) {
        auto* item = new QStandardItem(columns[i].caption);
        item->setTextAlignment(columns[i].align);
        model->setHorizontalHeaderItem(i, item);
    }
    list->setModel(model);
    apply(list);
    watchFont(list);
    KeyboardMenu::install(list);
    return list;
}

void ListColumns::setModel(QTreeView* list, QAbstractItemModel* model) {
    list->setModel(model);
    apply(list);
    watchFont(list);
}

void ListColumns::apply(QTreeView* list) {
    const QList<Column> columns = columnsOf(list->objectName());
    QHeaderView* header = list->header();
    const int count = header->count();
    for (int i = 0; i < count; ++i) {
        if (i >= columns.size()) {
            // The row's data cell: kept in the model, never shown.
            list->setColumnHidden(i, true);
            continue;
        }
        list->setColumnHidden(i, false);
        const Column& column = columns[i];
        header->resizeSection(i, neededWidth(list, i, column));
        switch (column.fit) {
        case Fit::Fixed: header->setSectionResizeMode(i, QHeaderView::Fixed); break;
        case Fit::Interactive: header->setSectionResizeMode(i, QHeaderView::Interactive); break;
        case Fit::Absorb:
            // Takes whatever width the other columns leave.
            header->setSectionResizeMode(i, QHeaderView::Stretch);
            break;
        }
    }
}

}  // namespace tb::gui
