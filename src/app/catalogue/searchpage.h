#pragma once
// The search page (`mts9`, "分类"): the search bar, the letter, region and category
// links of the singer and category guides, and the four singer lists.

#include <QList>
#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeView;

namespace tb::gui {

class SearchPage : public QWidget {
    Q_OBJECT
public:
    explicit SearchPage(QWidget* parent = nullptr);

    QLabel* searchCaption = nullptr;      // "搜索我喜欢的音乐：" (`search_caption`)
    QLineEdit* searchBox = nullptr;       // the search text (`q`)
    QComboBox* searchField = nullptr;     // title, singer or album (`q_by`)
    QPushButton* searchButton = nullptr;  // "开始搜索" (`start_q`)
    // Link labels; each fires QLabel::linkActivated with its caption as the link.
    QList<QLabel*> letterLinks;          // "A" to "Z" (zimu_A … zimu_Z)
    QList<QLabel*> regionLinks;          // the six regions (diqu1 … diqu6)
    QList<QLabel*> categoryLinks;        // the sixteen categories (fenlei1 … fenlei16)
    QTreeView* maleSingers = nullptr;    // `man_lv`
    QTreeView* femaleSingers = nullptr;  // `woman_lv`
    QTreeView* groupSingers = nullptr;   // bands and groups (`team_lv`)
    QTreeView* otherSingers = nullptr;   // unclassified singers (`other_lv`)

    // The four singer lists, in the order of the guide's kinds.
    QList<QTreeView*> singerLists() const { return {maleSingers, femaleSingers, groupSingers, otherSingers}; }

private:
    void buildSearchBar();
    void buildGuide();
    void buildSingerLists();
};

}  // namespace tb::gui
