/*
 * Builds the search page from top to bottom: a search bar, a grid of guide links (singer letters,
 * regions and song categories), and a row of four singer lists. The widgets are kept in public
 * members and carry object names, so other code can find and connect them; this file wires no
 * signals. The layout is made in the constructor, and each builder appends its part to it.
 */
#include "app/catalogue/searchpage.h"

#include "app/a11y/linklabel.h"
#include "app/widgets/listcolumns.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTreeView>
#include <QVBoxLayout>

namespace tb::gui {
namespace {

// Creates a label that already has its object name, so every caption on the page can be found by
// name.
QLabel* label(QWidget* parent, const QString& name, const QString& text) {
    auto* result = new QLabel(text, parent);
    result->setObjectName(name);
    return result;
}

// A guide link: underlined green text, followed with its own caption.
a11y::LinkLabel* link(QWidget* parent, const QString& name, const QString& caption) {
    auto* result = new a11y::LinkLabel(caption, caption, parent);
    result->setObjectName(name);
    QPalette green = result->palette();
    green.setColor(QPalette::WindowText, QColor(0x47, 0x70, 0x41));
    result->setPalette(green);
    return result;
}

}  // namespace

SearchPage::SearchPage(QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("mts9"));
    setWindowTitle(QStringLiteral("分类"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 8, 10, 8);
    layout->setSpacing(8);
    // The call order sets the order on screen, because each builder adds its part to the end of
    // the vertical layout made above.
    buildSearchBar();
    buildGuide();
    buildSingerLists();
}

void SearchPage::buildSearchBar() {
    auto* bar = new QFrame(this);
    bar->setObjectName(QStringLiteral("search_bar"));
    auto* barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(8, 4, 8, 4);
    barRow->setSpacing(6);
    searchCaption = label(bar, QStringLiteral("search_caption"), QStringLiteral("搜索我喜欢的音乐："));
    // The hint is the box's real starting text, not a placeholder, so it stays in the box until
    // the user overwrites it.
    searchBox = new QLineEdit(QStringLiteral(" 歌曲名/歌手名/专辑名"), bar);
    searchBox->setObjectName(QStringLiteral("q"));
    searchBox->setToolTip(QStringLiteral("请输入您需要搜索的内容"));
    searchBox->setMinimumWidth(240);
    searchBox->setAccessibleName(QStringLiteral("搜索我喜欢的音乐"));
    searchField = new QComboBox(bar);
    searchField->setObjectName(QStringLiteral("q_by"));
    searchField->addItems(
        {QStringLiteral("歌曲名称"), QStringLiteral("歌手姓名"), QStringLiteral("专辑名称")});
    searchField->setCurrentIndex(0);
    searchButton = new QPushButton(QStringLiteral("开始搜索"), bar);
    searchButton->setObjectName(QStringLiteral("start_q"));
    searchButton->setToolTip(QStringLiteral("小提示：输入要查询的内容后直接按回车键就可以搜索"));
    searchButton->setCursor(Qt::PointingHandCursor);
    barRow->addWidget(searchCaption);
    barRow->addWidget(searchBox);
    barRow->addWidget(searchField);
    barRow->addWidget(searchButton);
    barRow->addStretch(1);
    layout()->addWidget(bar);
}

void SearchPage::buildGuide() {
    auto* guide = new QFrame(this);
    guide->setObjectName(QStringLiteral("guide_links"));
    auto* grid = new QGridLayout(guide);
    grid->setContentsMargins(8, 6, 8, 6);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(6);
    // Each guide row puts its caption in column 0 and its links on one horizontal line in column
    // 1. A row with more than ten links (the 26 letters) gets 9-pixel spacing; shorter rows get
    // 14.
    auto addRow = [&](int row, const QString& name, const QString& caption, const QList<QLabel*>& links) {
        auto* title = label(guide, name, caption);
        title->setProperty("guideCaption", true);
        grid->addWidget(title, row, 0);
        auto* line = new QHBoxLayout();
        line->setSpacing(links.size() > 10 ? 9 : 14);
        for (QLabel* l : links)
            line->addWidget(l);
        line->addStretch(1);
        grid->addLayout(line, row, 1);
    };

    // The loop makes 26 links, named zimu_A to zimu_Z, each showing its letter.
    for (char c = 'A'; c <= 'Z'; ++c) {
        const QString letter(QChar::fromLatin1(c));
        letterLinks.append(link(guide, "zimu_" + letter, letter));
    }
    const QStringList regions{"大陆地区", "港台地区", "新马地区", "欧美地区", "日韩地区", "其它地区"};
    // Region links are numbered from 1, so they are named diqu1 to diqu6.
    for (int i = 0; i < regions.size(); ++i)
        regionLinks.append(link(guide, QString("diqu%1").arg(i + 1), regions[i]));
    const QStringList categories{"国语歌曲", "粤语闽南", "英文歌曲", "日韩歌曲", "外文其它", "网络歌曲",
                                 "DJ舞曲",   "影视歌曲", "民族美声", "校园民谣", "军旅歌曲", "儿童歌曲",
                                 "曲艺综合", "纯音乐",   "另类其它", "随意听听"};
    for (int i = 0; i < categories.size(); ++i)
        categoryLinks.append(link(guide, QString("fenlei%1").arg(i + 1), categories[i]));
    addRow(0, "guide_letter", "歌手字母：", letterLinks);
    addRow(1, "guide_region", "歌手地区：", regionLinks);
    // The 16 categories are split across two rows of eight: mid(0, 8) gives items 0–7 and mid(8,
    // 8) gives items 8–15. The second row's empty caption keeps its links lined up under the first
    // row's.
    addRow(2, "guide_category", "歌曲分类：", categoryLinks.mid(0, 8));
    addRow(3, "guide_category2", QString(), categoryLinks.mid(8, 8));
    grid->setColumnStretch(1, 1);
    layout()->addWidget(guide);
}

void SearchPage::buildSingerLists() {
    auto* singers = new QHBoxLayout();
    singers->setSpacing(10);
    maleSingers = ListColumns::makeList(this, QStringLiteral("man_lv"), false);
    femaleSingers = ListColumns::makeList(this, QStringLiteral("woman_lv"), false);
    groupSingers = ListColumns::makeList(this, QStringLiteral("team_lv"), false);
    otherSingers = ListColumns::makeList(this, QStringLiteral("other_lv"), false);
    // The width is 154 pixels of content, plus the frame on both sides, plus room for a vertical
    // scroll bar, so a scroll bar never narrows the content. For example, a 1-pixel frame and a
    // 16-pixel bar give 154 + 2 + 16 = 172. It is measured on maleSingers and used for all four
    // lists.
    const int listWidth = 154 + 2 * maleSingers->frameWidth() +
                          maleSingers->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, maleSingers);
    // The stretches on both sides centre the fixed-width lists in the row.
    singers->addStretch(1);
    for (QTreeView* list : singerLists()) {
        list->setToolTip(QStringLiteral("双击歌手姓名"));
        list->setAccessibleDescription(QStringLiteral("回车键搜索歌手的歌曲"));
        list->setFixedWidth(listWidth);
        list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        singers->addWidget(list);
    }
    singers->addStretch(1);
    // The cast is needed because the base layout type has no addLayout; it holds because the
    // constructor made a QVBoxLayout. The stretch factor of 1 gives the lists all the height left
    // over.
    static_cast<QVBoxLayout*>(layout())->addLayout(singers, 1);
}

}  // namespace tb::gui
