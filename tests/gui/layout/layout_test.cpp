/*
 * Checks, with GoogleTest, that the main window built by the test program has its named components
 * with their start texts, tooltips and fixed sizes, and that its lists, menus, tray icon and
 * search links are set up as listed. It also checks that the play panel, the scrolling marquee and
 * the loading panel behave as laid out. Every test builds widgets on the QApplication owned by the
 * Layout fixture. Most tests look components up by object name and compare their properties. Table
 * rows of Component and ListColumns drive the broad checks, so a new named component needs a new
 * row. The marquee tests drive its QTimer by invoking timeout directly and measure the columns of
 * rendered ink.
 */
#include "app/a11y/linklabel.h"
#include "app/catalogue/loadingpanel.h"
#include "app/catalogue/searchpage.h"
#include "app/playback/playpanel.h"
#include "app/shell/mainwindow.h"
#include "app/shell/mainwindowui.h"
#include "app/widgets/listcolumns.h"
#include "app/widgets/marquee.h"
#include "core/playback/transport.h"
#include "support/findwidget.h"
#include "support/testprogram.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QMovie>
#include <QSlider>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QStatusBar>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QTreeView>

#include <gtest/gtest.h>

#include <optional>

namespace {

// Each test runs with its own application object, gone before the process ends.
class Layout : public ::testing::Test {
protected:
    // Members are built in declaration order, so argc_, name_ and argv_ exist before app_, and
    // app_ is destroyed first. QApplication takes argc by reference and keeps argv, so both must
    // outlive it.
    int argc_ = 1;
    // The array holds eleven chars: the ten letters plus the terminating null. It is writable
    // because argv is char**.
    char name_[11] = "gui_layout";
    char* argv_[2] = {name_, nullptr};
    QApplication app_{argc_, argv_};
};

// Tries each kind in turn and returns the first match. QAbstractButton covers push and tool
// buttons alike. An object with no text gives nullopt, which the caller turns into "<no text>", so
// a wrong kind fails the comparison instead of crashing.
std::optional<QString> textOf(QObject* object) {
    if (auto* label = qobject_cast<QLabel*>(object))
        return label->text();
    if (auto* button = qobject_cast<QAbstractButton*>(object))
        return button->text();
    if (auto* edit = qobject_cast<QLineEdit*>(object))
        return edit->text();
    if (auto* marquee = qobject_cast<tb::gui::Marquee*>(object))
        return marquee->text();
    if (auto* action = qobject_cast<QAction*>(object))
        return action->text();
    return std::nullopt;
}

// Captions of a menu's items, separators as "-", with the object names of the items.
std::vector<std::pair<QString, QString>> itemsOf(const QMenu* menu) {
    // A separator usually has no object name, so the expected tables pair "-" with an empty
    // string.
    std::vector<std::pair<QString, QString>> items;
    for (QAction* a : menu->actions()) {
        items.emplace_back(a->isSeparator() ? QString("-") : a->text(), a->objectName());
    }
    return items;
}

// Holds one row of the first test's table. A field left at nullopt or -1 is not checked, so a row
// with a name alone checks only that the object exists.
struct Component {
    const char* name;
    // An empty string is still checked, and means the text must be empty.
    std::optional<QString> text = std::nullopt;     // start text, when it has one
    std::optional<QString> toolTip = std::nullopt;  // tooltip, when it is fixed
    // Only values of 0 or more are compared, so -1 skips the check, while 0 would demand a zero
    // width.
    int width = -1;                                 // laid-out width in pixels, when fixed
    int height = -1;                                // laid-out height in pixels, when fixed
};

// Holds one tree view's expected header. The widths list and the align string are indexed by
// column, so both must be as long as captions.
struct ListColumns {
    const char* name;
    QStringList captions;
    // Width of each column; 0 for the column that takes the rest.
    QList<int> widths;
    // Columns whose caption is centred (c) or right-aligned (r); "-" elsewhere.
    QString align;
};

// Builds the full program window and walks every named component, then the lists, search links,
// menus and tray icon, against fixed expectations.
TEST_F(Layout, MainWindowUiBuildsEveryComponentWithItsStartState) {
    tb::test::TestProgram run;
    // The window and its children exist only after create succeeds, so the test stops here on
    // failure.
    ASSERT_TRUE(run.create());
    QMainWindow& window = run.window();
    auto* panel = tb::test::named<tb::gui::PlayPanel>(&window, "playp");
    auto* search = tb::test::named<tb::gui::SearchPage>(&window, "mts9");
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(search, nullptr);
    // The window is sized before showing, so the widths and heights checked below are the ones
    // laid out at 796 by 595.
    window.resize(796, 595);
    window.show();
    // Lets the pending show and layout events run, so the geometries read below are final.
    QCoreApplication::processEvents();

    const QString songHint = "右键下载、收藏!!";
    // A tooltip of "" requires an empty tooltip, unlike {}, which skips the check. Rows with a
    // width or height must name widgets.
    const Component components[] = {
        {"ad_web", {}, {}, -1, 60},
        {"main_p"},
        {"list_page", {}, songHint},
        {"mts1"},
        {"mts2"},
        {"mts3"},
        {"mts4"},
        {"mts5"},
        {"mts6"},
        {"mts7"},
        {"mts8"},
        {"mts9"},
        {"sousuo_lv", {}, songHint},
        {"xinge_lv", {}, songHint},
        {"paihang_lv", {}, songHint},
        {"tuijian_lv", {}, ""},
        {"diantai_lv", {}, ""},
        {"zazhi_lv", {}, "右键浏览杂志文字内容!!"},
        {"shoucang_lv"},
        {"download_lv"},
        {"man_lv", {}, "双击歌手姓名"},
        {"woman_lv", {}, "双击歌手姓名"},
        {"team_lv", {}, "双击歌手姓名"},
        {"other_lv", {}, "双击歌手姓名"},
        {"loadingp", {}, "正在请求数据,请耐心等待...\r\n如果很长时间无返回结果,请检查您的网络连接..."},
        {"loading_caption", "正在获取数据,请稍候..."},
        {"statusl", "　欢迎使用Lyrafon,更多功能请选择歌曲点击鼠标右键.:)", {}, -1, 18},
        {"Panel1", {}, {}, -1, 28},
        {"fenlei_b", "我要搜索"},
        {"xinge_b", "新歌上榜"},
        {"tuijian_b", "金曲推荐"},
        {"paihang_b", "歌曲排行"},
        {"zazhi_b", "音乐杂志"},
        {"diantai_b", "音乐电台"},
        {"sousuo_b", "搜索结果"},
        {"shoucang_b", "我的收藏"},
        {"zonghe_b", "综合服务"},
        {"playp", {}, {}, -1, 30},
        {"play_b"},
        {"pause_b"},
        {"stop_b"},
        {"mute_b"},
        {"vol"},
        {"jindu"},
        {"next_b", {}, "播放当前收藏夹下一首"},
        {"prev_b", {}, "播放当前收藏夹上一首"},
        {"xunhuan_b", {}, "循环当前收藏夹"},
        {"zhuangtai", "播放状态"},
        {"yi", "00:00"},
        {"zong", "00:00"},
        {"qumuxinxi", "曲目信息..."},
        {"geci_button", "显示Mini歌词秀"},
        {"ms_main_sb", {}, {}, -1, 19},
        {"sp0", "用户统计信息", {}, 190},
        {"sp1", "用户名", {}, 120},
        {"sp2", {}, {}, 120},
        {"sp3", "传情信息台", "此信息可在综合服务->传情信息台里发表(点击停止/滚动)"},
        {"search_caption", "搜索我喜欢的音乐："},
        {"q", " 歌曲名/歌手名/专辑名", "请输入您需要搜索的内容"},
        {"q_by"},
        {"start_q", "开始搜索", "小提示：输入要查询的内容后直接按回车键就可以搜索"},
        {"N21", "音乐杂志"},
        {"N25", "我要搜索"},
        {"N35", "新歌上榜"},
        {"N24", "金曲推荐"},
        {"N23", "歌曲排行"},
        {"N44", "音乐电台"},
        {"N49", "我的收藏"},
        {"N45", "综合服务"},
        {"N27", "退出"},
        {"helpb", "使用指南"},
        {"N57", "疑难问题"},
        {"MP31", "互动交流"},
        {"aboutb", "关于软件"},
        {"N15", "Mp3铃声、手机彩铃、手机图片、免费手机点歌"},
        {"skin_menu"},
        {"system_pm"},
        {"showmain", "显示Lyrafon"},
        {"exittonebrook", "退出"},
    };
    // Each row is looked up with findChild under its name, so the names must be unique in the
    // window for the right object to be found.
    for (const Component& c : components) {
        SCOPED_TRACE(c.name);
        QObject* object = window.findChild<QObject*>(c.name);
        // ASSERT stops the whole test at the first missing name; SCOPED_TRACE tells which row it
        // was.
        ASSERT_NE(object, nullptr);
        if (c.text) {
            EXPECT_EQ(textOf(object).value_or("<no text>"), *c.text);
        }
        auto* widget = qobject_cast<QWidget*>(object);
        if (c.toolTip) {
            ASSERT_NE(widget, nullptr);
            EXPECT_EQ(widget->toolTip(), *c.toolTip);
        }
        if (c.width >= 0) {
            EXPECT_EQ(widget->width(), c.width);
        }
        if (c.height >= 0) {
            EXPECT_EQ(widget->height(), c.height);
        }
    }

    // The members are the named components.
    const tb::gui::MainWindowUi& frame = run.window().ui();
    // The ui struct's pointers must be the very objects found by name, so code holding either one
    // reaches the same widget.
    EXPECT_EQ(frame.broadcastPane, window.findChild<tb::gui::Marquee*>("sp3"));
    EXPECT_EQ(frame.statisticsPane, window.findChild<QLabel*>("sp0"));
    EXPECT_EQ(frame.quitAction, window.findChild<QAction*>("N27"));
    EXPECT_EQ(frame.pages, window.findChild<QStackedWidget*>("list_page"));
    EXPECT_EQ(panel->playButton, window.findChild<QAbstractButton*>("play_b"));
    EXPECT_EQ(search->searchBox, window.findChild<QLineEdit*>("q"));
    // A delay of 30 matches the timer interval that the marquee test expects after showing.
    EXPECT_EQ(tb::test::named<tb::gui::Marquee>(&window, "sp3")->scrollDelay(), 30);
    EXPECT_EQ(window.statusBar(), tb::test::named<QStatusBar>(&window, "ms_main_sb"));

    // Nine pages without headers, the search page on show; loading indicator hidden.
    ASSERT_EQ(tb::test::named<QStackedWidget>(&window, "list_page")->count(), 9);
    // Page i holds "mts" followed by i+1: index 0 is mts1 and index 8 is mts9, the page on show.
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(tb::test::named<QStackedWidget>(&window, "list_page")->widget(i)->objectName(),
                  QString("mts%1").arg(i + 1));
    }
    EXPECT_EQ(tb::test::named<QStackedWidget>(&window, "list_page")->currentWidget(),
              tb::test::named<QWidget>(&window, "mts9"));
    EXPECT_FALSE(tb::test::named<QFrame>(&window, "loadingp")->isVisible());
    // The loading panel keeps its fixed size of 149 by 18 even while hidden.
    EXPECT_EQ(tb::test::named<QFrame>(&window, "loadingp")->size(), QSize(149, 18));
    // A non-empty frame rect shows that the movie has read at least one frame before it is ever
    // started.
    EXPECT_FALSE(tb::test::named<tb::gui::LoadingPanel>(&window, "loadingp")->movie->frameRect().isEmpty());

    // Sliders, and one picture per mute state and per play mode.
    EXPECT_EQ(tb::test::named<QSlider>(&window, "vol")->maximum(), 255);
    EXPECT_EQ(tb::test::named<QSlider>(&window, "jindu")->maximum(), 255);
    // Icons are rendered to 24 by 24 images so that they can be compared pixel by pixel.
    auto image = [](const QIcon& icon) { return icon.pixmap(24, 24).toImage(); };
    // The three pairwise checks that follow make all three play-mode pictures distinct from one
    // another.
    EXPECT_NE(image(panel->muteIcon(false)), image(panel->muteIcon(true)));
    EXPECT_NE(image(panel->loopIcon(tb::playback::PlayMode::LoopList)),
              image(panel->loopIcon(tb::playback::PlayMode::ShuffleList)));
    EXPECT_NE(image(panel->loopIcon(tb::playback::PlayMode::ShuffleList)),
              image(panel->loopIcon(tb::playback::PlayMode::RepeatOne)));
    EXPECT_NE(image(panel->loopIcon(tb::playback::PlayMode::LoopList)),
              image(panel->loopIcon(tb::playback::PlayMode::RepeatOne)));
    // At start the mute button shows the unmuted picture and the loop button shows the LoopList
    // picture.
    EXPECT_EQ(image(tb::test::named<QToolButton>(&window, "mute_b")->icon()), image(panel->muteIcon(false)));
    EXPECT_EQ(image(tb::test::named<QToolButton>(&window, "xunhuan_b")->icon()),
              image(panel->loopIcon(tb::playback::PlayMode::LoopList)));

    // List columns: captions, widths, alignment; column 0 the fixed icon column.
    const QStringList songs{"", "歌曲名称", "歌手名称", "专辑名称", "人气指数", "发布时间"};
    // A width of -1 checks neither the size nor the stretch. For sousuo_lv, column 1 stretches,
    // columns 2 and 3 are free, column 4 is at least 60 and column 5 at least 70. "----cc" centres
    // columns 4 and 5.
    const ListColumns lists[] = {
        {"sousuo_lv", songs, {20, 0, -1, -1, 60, 70}, "----cc"},
        {"xinge_lv", songs, {20, 0, -1, -1, 60, 70}, "----cc"},
        {"tuijian_lv", songs, {20, 0, -1, -1, 60, 70}, "----cc"},
        {"paihang_lv", songs, {20, 0, -1, -1, 60, 70}, "----cc"},
        {"diantai_lv", {"", "电台名称", "电台简介", "人气指数"}, {20, 160, 0, 70}, "---c"},
        {"zazhi_lv",
         {"", "杂志名称", "杂志期号", "杂志编辑", "人气指数", "发布时间"},
         {20, 0, 160, 160, 60, 70},
         "--cccc"},
        {"shoucang_lv",
         {"", "歌曲名称", "歌手名称", "专辑名称", "歌曲来源"},
         {20, 0, 160, 160, 130},
         "----c"},
        {"download_lv",
         {"", "歌曲名称", "歌曲大小", "完成数", "速度", "进度"},
         {20, 0, 80, 80, 60, 60},
         "--rrrr"},
        {"man_lv", {"　　　　　男歌手"}, {154}, "-"},
        {"woman_lv", {"　　　　　女歌手"}, {154}, "-"},
        {"team_lv", {"　　　　乐队组合"}, {154}, "-"},
        {"other_lv", {"　　　　　未分类"}, {154}, "-"},
    };
    for (const ListColumns& l : lists) {
        SCOPED_TRACE(l.name);
        auto* list = window.findChild<QTreeView*>(l.name);
        ASSERT_NE(list, nullptr);
        EXPECT_FALSE(list->rootIsDecorated());
        EXPECT_TRUE(list->uniformRowHeights());
        EXPECT_EQ(list->selectionBehavior(), QAbstractItemView::SelectRows);
        EXPECT_EQ(list->editTriggers(), QAbstractItemView::NoEditTriggers);
        QAbstractItemModel* model = list->model();
        // ASSERT fixes the column count before widths and align are indexed by i.
        ASSERT_EQ(model->columnCount(), l.captions.size());
        EXPECT_EQ(model->rowCount(), 0);
        QHeaderView* header = list->header();
        for (int i = 0; i < l.captions.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(model->headerData(i, Qt::Horizontal).toString(), l.captions[i]);
            // Fixed columns keep their width; the others are at least as wide, more where
            // their usual texts need it in the font in use.
            if (l.widths[i] > 0 && header->sectionResizeMode(i) == QHeaderView::Fixed) {
                EXPECT_EQ(header->sectionSize(i), l.widths[i]);
            }
            if (l.widths[i] > 0) {
                EXPECT_GE(header->sectionSize(i), l.widths[i]);
            }
            if (l.widths[i] == 0) {
                EXPECT_EQ(header->sectionResizeMode(i), QHeaderView::Stretch);
            }
            // A caption with no alignment role set gives an invalid variant, which converts to 0,
            // so neither flag is set, as '-' expects.
            const auto align =
                Qt::Alignment(model->headerData(i, Qt::Horizontal, Qt::TextAlignmentRole).toInt());
            const QChar want = l.align[i];
            // AlignHCenter and AlignRight are separate bits, so 'c' must set only the centre bit
            // and 'r' only the right bit.
            EXPECT_EQ(bool(align & Qt::AlignHCenter), want == 'c');
            EXPECT_EQ(bool(align & Qt::AlignRight), want == 'r');
        }
        // Every list's icon column is Fixed, so for the song lists its width of 20 is checked
        // exactly by the branch above.
        EXPECT_EQ(header->sectionResizeMode(0), QHeaderView::Fixed);
    }
    EXPECT_EQ(tb::test::named<QTreeView>(&window, "shoucang_lv")->selectionMode(),
              QAbstractItemView::ExtendedSelection);

    // A replacing model with a data cell after the visible ones keeps the layout.
    QStandardItemModel replacement(0, 7);
    tb::gui::ListColumns::setModel(tb::test::named<QTreeView>(&window, "xinge_lv"), &replacement);
    EXPECT_GE(tb::test::named<QTreeView>(&window, "xinge_lv")->header()->sectionSize(5), 70);
    EXPECT_TRUE(tb::test::named<QTreeView>(&window, "xinge_lv")->isColumnHidden(6));
    EXPECT_FALSE(tb::test::named<QTreeView>(&window, "xinge_lv")->isColumnHidden(5));

    // Search page: the field choice and the links in their order.
    ASSERT_EQ(tb::test::named<QComboBox>(&window, "q_by")->count(), 3);
    EXPECT_EQ(tb::test::named<QComboBox>(&window, "q_by")->itemText(0), "歌曲名称");
    EXPECT_EQ(tb::test::named<QComboBox>(&window, "q_by")->itemText(1), "歌手姓名");
    EXPECT_EQ(tb::test::named<QComboBox>(&window, "q_by")->itemText(2), "专辑名称");
    EXPECT_EQ(tb::test::named<QComboBox>(&window, "q_by")->currentIndex(), 0);
    // Links are told apart by their accessible names, read in the order the page keeps them.
    QStringList letters, regions, categories;
    for (QLabel* l : search->letterLinks)
        letters << l->accessibleName();
    for (QLabel* l : search->regionLinks)
        regions << l->accessibleName();
    for (QLabel* l : search->categoryLinks)
        categories << l->accessibleName();
    EXPECT_EQ(letters.join(""), "ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    EXPECT_EQ(regions, QStringList({"大陆地区", "港台地区", "新马地区", "欧美地区", "日韩地区", "其它地区"}));
    EXPECT_EQ(categories, QStringList({"国语歌曲", "粤语闽南", "英文歌曲", "日韩歌曲", "外文其它", "网络歌曲",
                                       "DJ舞曲", "影视歌曲", "民族美声", "校园民谣", "军旅歌曲", "儿童歌曲",
                                       "曲艺综合", "纯音乐", "另类其它", "随意听听"}));
    // The cast takes regionLinks to hold LinkLabel objects; the first region's target equals its
    // accessible name.
    EXPECT_EQ(static_cast<tb::a11y::LinkLabel*>(search->regionLinks[0])->target(), "大陆地区");
    // With A at index 0, Q, the seventeenth letter, sits at index 16.
    EXPECT_EQ(window.findChild<QLabel*>("zimu_Q"), search->letterLinks[16]);

    // Menus in order.
    QStringList titles;
    // There are four top-level menus, in menu-bar order.
    for (QAction* a : window.menuBar()->actions())
        titles << a->text();
    EXPECT_EQ(titles, QStringList({"文件", "皮肤", "帮助", "精彩图铃"}));
    // The form leaves the skin menu empty; the program fills it with the shipped skins.
    {
        // A bare window given only setupUi shows what the form alone builds, apart from anything
        // the running program adds later.
        QMainWindow bare;
        // This frame shadows the outer one only inside this block.
        tb::gui::MainWindowUi frame;
        frame.setupUi(&bare);
        EXPECT_TRUE(frame.skinMenu->actions().isEmpty());
        EXPECT_EQ(frame.modePane->text(), "循环状态");
    }
    // The running program has filled the skin menu with at least three entries.
    EXPECT_GE(tb::test::named<QMenu>(&window, "skin_menu")->actions().size(), 3);
    // The program shows the play mode in force instead.
    EXPECT_EQ(tb::test::named<QLabel>(&window, "sp2")->text(), run.program->transport().modeStatus());
    using Items = std::vector<std::pair<QString, QString>>;
    // Separators sit between groups; the expected table gives each one an empty object name.
    EXPECT_EQ(itemsOf(tb::test::named<QMenu>(&window, "file_menu")), (Items{{"音乐杂志", "N21"},
                                                                            {"-", ""},
                                                                            {"我要搜索", "N25"},
                                                                            {"-", ""},
                                                                            {"新歌上榜", "N35"},
                                                                            {"金曲推荐", "N24"},
                                                                            {"歌曲排行", "N23"},
                                                                            {"音乐电台", "N44"},
                                                                            {"我的收藏", "N49"},
                                                                            {"-", ""},
                                                                            {"综合服务", "N45"},
                                                                            {"-", ""},
                                                                            {"退出", "N27"}}));
    EXPECT_EQ(itemsOf(tb::test::named<QMenu>(&window, "help_menu")), (Items{{"使用指南", "helpb"},
                                                                            {"疑难问题", "N57"},
                                                                            {"-", ""},
                                                                            {"互动交流", "MP31"},
                                                                            {"关于软件", "aboutb"}}));
    EXPECT_EQ(itemsOf(tb::test::named<QMenu>(&window, "tuling_menu")),
              (Items{{"Mp3铃声、手机彩铃、手机图片、免费手机点歌", "N15"}}));

    // Tray icon and its menu.
    ASSERT_EQ(window.findChild<QSystemTrayIcon*>("tray"), tb::test::named<QSystemTrayIcon>(&window, "tray"));
    EXPECT_EQ(tb::test::named<QSystemTrayIcon>(&window, "tray")->toolTip(), "欢迎使用Lyrafon!");
    EXPECT_FALSE(tb::test::named<QSystemTrayIcon>(&window, "tray")->icon().isNull());
    EXPECT_EQ(tb::test::named<QSystemTrayIcon>(&window, "tray")->contextMenu(),
              tb::test::named<QMenu>(&window, "system_pm"));
    QStringList tray;
    // Only the captions are kept; the object names of the first and last items are checked below.
    for (const auto& [caption, name] : itemsOf(tb::test::named<QMenu>(&window, "system_pm")))
        tray << caption;
    EXPECT_EQ(tray, QStringList({"显示Lyrafon", "-", "播　放", "暂　停", "停　止", "下一首", "上一首", "-",
                                 "关于本软件", "互动交流论坛", "Lyrafon主页", "-", "退出"}));
    // The first and last items are the named show and quit actions, with the unnamed playback
    // items between them.
    EXPECT_EQ(tb::test::named<QMenu>(&window, "system_pm")->actions().first(),
              tb::test::named<QAction>(&window, "showmain"));
    EXPECT_EQ(tb::test::named<QMenu>(&window, "system_pm")->actions().last(),
              tb::test::named<QAction>(&window, "exittonebrook"));
}

// The everyday texts of the number and date columns show whole, never cut to "2891.2…", in
// the font the lists have, and again after the font changes; so do the captions.
TEST_F(Layout, UsualCellTextsFitTheirColumnsInTheFontInUse) {
    // For each list, puts in a one-row model that copies the shown captions, checks that the
    // listed columns fit their row, and then puts the shown model back. The run happens once in
    // the list's own font and once at 17 px.
    tb::test::TestProgram run;
    ASSERT_TRUE(run.create());
    QMainWindow& window = run.window();
    window.resize(796, 595);
    window.show();
    QCoreApplication::processEvents();

    const QStringList song{"", "采一朵戴花", "林晓月", "江南小调", "53210", "2006-06-16"};
    // The row's length sets the column count of the test model, so it must match the list's
    // caption count.
    const struct {
        const char* name;
        QStringList row;     // the cells of one everyday row
        QList<int> columns;  // those that must show whole
    } lists[] = {
        {"sousuo_lv", song, {4, 5}},
        {"xinge_lv", song, {4, 5}},
        {"tuijian_lv", song, {4, 5}},
        {"paihang_lv", song, {4, 5}},
        {"diantai_lv", {"", "江南丝竹台", "丝竹之声", "128340"}, {3}},
        {"zazhi_lv", {"", "民歌之旅", "2006年第11期", "小荷", "86000", "2006-05-20"}, {2, 4, 5}},
        {"shoucang_lv", {"", "茉莉花", "林晓月", "江南小调", "本地硬盘"}, {4}},
        {"download_lv", {"", "林晓月-茉莉花.wma", "43.94MB", "12.38MB", "2891.25KB", "100%"}, {2, 3, 4, 5}},
        // A song from a fast network: over 100 MB a second.
        {"download_lv", {"", "林晓月-茉莉花.wma", "43.94MB", "43.94MB", "264508.12KB", "100%"}, {4}},
    };
    // 0 leaves the font as it is. 17 sets the pixel size, and that font stays on each list into
    // later iterations.
    for (int pixels : {0, 17}) {
        for (const auto& l : lists) {
            SCOPED_TRACE(std::string(l.name) + " at " + std::to_string(pixels) + " px");
            auto* list = tb::test::named<QTreeView>(&window, l.name);
            ASSERT_NE(list, nullptr);
            QAbstractItemModel* shown = list->model();
            // The captions are copied into the test model so that the header size hint still
            // measures the real captions.
            QStandardItemModel rows(0, int(l.row.size()));
            for (int i = 0; i < l.row.size(); ++i)
                rows.setHorizontalHeaderItem(
                    i, new QStandardItem(shown->headerData(i, Qt::Horizontal).toString()));
            QList<QStandardItem*> cells;
            for (const QString& text : l.row)
                cells << new QStandardItem(text);
            rows.appendRow(cells);
            // setModel must size the columns again for the new model's contents, as in the
            // replacement check above.
            tb::gui::ListColumns::setModel(list, &rows);
            if (pixels > 0) {
                QFont font = list->font();
                font.setPixelSize(pixels);
                list->setFont(font);
            }
            // Lets the resizes caused by the new model and the font change take effect before
            // widths are read.
            QCoreApplication::processEvents();
            for (int column : l.columns) {
                SCOPED_TRACE(column);
                // QTreeView makes sizeHintForColumn protected, so the call goes through the public
                // QAbstractItemView base.
                EXPECT_LE(static_cast<QAbstractItemView*>(list)->sizeHintForColumn(column),
                          list->header()->sectionSize(column));
                // sectionSizeHint measures the caption, so the caption must fit as well as the
                // cell.
                EXPECT_LE(list->header()->sectionSizeHint(column), list->header()->sectionSize(column));
            }
            // The shown model is restored before rows is destroyed at the end of the iteration, so
            // the view does not keep a pointer to it.
            tb::gui::ListColumns::setModel(list, shown);
        }
    }
}

// A 200-character now-playing text presses on the row. Each state text must still get its full
// width, stay left of the now-playing label, and leave that label some width.
TEST_F(Layout, EveryPlayStateTextShowsWholeBesideTheNowPlayingLabel) {
    tb::test::TestProgram run;
    ASSERT_TRUE(run.create());
    QMainWindow& window = run.window();
    auto* panel = tb::test::named<tb::gui::PlayPanel>(&window, "playp");
    ASSERT_NE(panel, nullptr);
    window.resize(796, 595);
    window.show();
    panel->showNowPlaying(QString(200, u'长'));
    for (const QString& text :
         {QStringLiteral("正在重连（30秒后）"), QStringLiteral("正在重连（1秒后）"),
          QStringLiteral("重连失败"), QStringLiteral("正在缓冲"), QStringLiteral("播放状态")}) {
        panel->playState->setText(text);
        // Runs the layout pass caused by the new text before the geometry is read.
        QCoreApplication::processEvents();
        const QRect state = panel->playState->geometry();
        // horizontalAdvance gives the text's pixel width in the label's own font, so a narrower
        // label would cut the text.
        EXPECT_GE(state.width(), panel->playState->fontMetrics().horizontalAdvance(text))
            << text.toStdString();
        // QRect::right() is left + width - 1, so strict less-than means no pixel is shared with
        // the now-playing label.
        EXPECT_LT(state.right(), panel->nowPlaying->geometry().left()) << text.toStdString();
        EXPECT_GT(panel->nowPlaying->width(), 0) << text.toStdString();
    }
}

// The panel is never shown, so cutting the text does not depend on display.
TEST_F(Layout, AHugeNowPlayingTextIsCutToWhatTheLabelCanShow) {
    tb::gui::PlayPanel panel;
    // 3 << 20 is 3,145,728 characters, added after the short prefix.
    const QString huge = QStringLiteral("歌手-") + QString(3 << 20, u'名');
    panel.showNowPlaying(huge);
    // The tooltip matches the cut text, not the full input. The next, short text then replaces it
    // whole, with nothing kept from the long one.
    EXPECT_EQ(panel.nowPlaying->text(), huge.left(tb::gui::PlayPanel::kMaxNowPlayingChars));
    EXPECT_EQ(panel.nowPlaying->toolTip(), panel.nowPlaying->text());
    panel.showNowPlaying(QStringLiteral("歌手-歌名"));
    EXPECT_EQ(panel.nowPlaying->text(), QStringLiteral("歌手-歌名"));
}

TEST_F(Layout, MarqueeScrollsOnlyWithADelayAndReportsClicks) {
    tb::gui::Marquee marquee;
    marquee.setText("传情信息台");
    marquee.resize(300, 19);
    marquee.show();
    // Takes the first QTimer child found, so the marquee is expected to own a single timer.
    auto* timer = marquee.findChild<QTimer*>();
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(marquee.scrollDelay(), 30);
    EXPECT_TRUE(timer->isActive());
    // Once shown, the timer runs at the scroll delay: 30 ms for a delay of 30.
    EXPECT_EQ(timer->interval(), 30);

    // A delay of 0 stops scrolling, and with it the timer.
    marquee.setScrollDelay(0);
    EXPECT_EQ(marquee.scrollDelay(), 0);
    EXPECT_FALSE(timer->isActive());

    int clicks = 0;
    QObject::connect(&marquee, &tb::gui::Marquee::clicked, [&] { ++clicks; });
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(10, 5), QPointF(10, 5), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    // sendEvent delivers the event at once, so the click count can be checked on the next line.
    QApplication::sendEvent(&marquee, &press);
    EXPECT_EQ(clicks, 1);

    marquee.setScrollDelay(30);
    EXPECT_TRUE(timer->isActive());
    // Hiding stops the timer even with a nonzero delay.
    marquee.hide();
    EXPECT_FALSE(timer->isActive());
}

// The text's pixels in a rendering of the pane: the columns holding something other
// than the pane's own background colour.
std::vector<int> inkColumns(tb::gui::Marquee& marquee) {
    // Pixel (0, 0) is taken as the background, so the text must not reach the top-left corner.
    const QImage image = marquee.grab().toImage();
    const QRgb background = image.pixel(0, 0);
    std::vector<int> columns;
    // Each x is recorded at most once, at its first differing pixel, so the result is ascending.
    // It is empty if the pane has a single colour.
    for (int x = 0; x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y)
            if (image.pixel(x, y) != background) {
                columns.push_back(x);
                break;
            }
    return columns;
}

// Uses wide "W" glyphs so that ink positions are easy to tell apart.
TEST_F(Layout, MarqueeShiftsItsTextOnePixelAStepAndShowsANewTextAtOnce) {
    QWidget window;
    auto* marquee = new tb::gui::Marquee(&window);
    marquee->setGeometry(0, 0, 300, 19);
    marquee->setText("WWWW");
    // Stopped: the text stands at the left, readable.
    marquee->setScrollDelay(0);
    window.show();
    const std::vector<int> still = inkColumns(*marquee);
    ASSERT_FALSE(still.empty());
    EXPECT_LT(still.front(), 10);

    // Scrolling: a step brings the text in from the right edge, the next moves it one pixel.
    marquee->setScrollDelay(30);
    auto* timer = marquee->findChild<QTimer*>();
    ASSERT_NE(timer, nullptr);
    // Invoking timeout in the timer's own thread makes each step run at once, with no real
    // waiting.
    for (int i = 0; i < 20; ++i)
        QMetaObject::invokeMethod(timer, "timeout");
    const std::vector<int> entering = inkColumns(*marquee);
    ASSERT_FALSE(entering.empty());
    // After 20 steps the text is still near the right edge of the 300-pixel pane, so scrolling
    // starts from the right.
    EXPECT_GT(entering.front(), 250);
    QMetaObject::invokeMethod(timer, "timeout");
    const std::vector<int> next = inkColumns(*marquee);
    ASSERT_FALSE(next.empty());
    // One more step moves the first ink column left by exactly one pixel.
    EXPECT_EQ(next.front(), entering.front() - 1);

    // Another text of another width is drawn as itself, not as the old picture.
    marquee->setScrollDelay(0);
    marquee->setText("W");
    const std::vector<int> shorter = inkColumns(*marquee);
    ASSERT_FALSE(shorter.empty());
    // The span of "W" must be narrower than the span of "WWWW"; a kept picture of the old text
    // would give the same span.
    EXPECT_LT(shorter.back() - shorter.front(), still.back() - still.front());
}

TEST_F(Layout, MarqueeShowsWhatLiesBehindItAndLeavesNoTrailOfItsText) {
    QWidget window;
    // Only the widget named "behind" gets the dark background, so any other colour in the grab is
    // ink.
    window.setStyleSheet("QWidget#behind { background: #123456; }");
    auto* behind = new QWidget(&window);
    behind->setObjectName("behind");
    // Lets the style sheet's background be painted on this plain QWidget.
    behind->setAttribute(Qt::WA_StyledBackground);
    behind->setGeometry(0, 0, 320, 40);
    auto* marquee = new tb::gui::Marquee(behind);
    marquee->setGeometry(10, 10, 300, 19);
    marquee->setText("WWWW");
    window.resize(320, 40);
    window.show();
    QApplication::processEvents();
    auto* timer = marquee->findChild<QTimer*>();
    ASSERT_NE(timer, nullptr);
    // Sixty steps give a trail, if one were left, room to widen the ink span.
    for (int i = 0; i < 60; ++i)
        QMetaObject::invokeMethod(timer, "timeout");
    // The pane's own picture (it paints every pixel itself): the colour behind it at the
    // left, the text only as wide as itself (a trail would widen it step by step).
    const QImage shown = marquee->grab().toImage();
    // The left edge at mid-height shows the parent's colour, which the marquee must reproduce
    // because it paints every pixel itself.
    EXPECT_EQ(shown.pixelColor(0, shown.height() / 2), QColor("#123456"));
    const int textWidth = QFontMetrics(marquee->font()).horizontalAdvance("WWWW");
    int first = -1, last = -1;
    for (int x = 0; x < shown.width(); ++x)
        for (int y = 0; y < shown.height(); ++y)
            if (shown.pixelColor(x, y) != QColor("#123456")) {
                // first is set only once; last moves to each later column that holds ink.
                first = first < 0 ? x : first;
                last = x;
                break;
            }
    ASSERT_GE(first, 0);
    // Four pixels of slack allow for glyph overhang beyond the advance width.
    EXPECT_LE(last - first, textWidth + 4);
}

// The marquee's timer must stop while its window is minimised or hidden, and run again once the
// window is restored. The loading movie must run only while the panel is popped up.
TEST_F(Layout, NothingTicksInAMinimisedWindowOrAHiddenLoadingPanel) {
    QWidget window;
    auto* marquee = new tb::gui::Marquee(&window);
    marquee->setText("传情信息台");
    window.show();
    auto* timer = marquee->findChild<QTimer*>();
    ASSERT_NE(timer, nullptr);
    EXPECT_TRUE(timer->isActive());
    // Minimising stops the timer; returning to the normal state starts it again.
    window.setWindowState(Qt::WindowMinimized);
    EXPECT_FALSE(timer->isActive());
    window.setWindowState(Qt::WindowNoState);
    EXPECT_TRUE(timer->isActive());
    window.hide();
    EXPECT_FALSE(timer->isActive());

    tb::gui::LoadingPanel panel;
    EXPECT_FALSE(panel.isVisible());
    // The panel starts hidden with its movie stopped, yet a frame is already loaded, so the first
    // paint has a picture.
    EXPECT_EQ(panel.movie->state(), QMovie::NotRunning);
    EXPECT_FALSE(panel.movie->currentPixmap().isNull());
    // popUp starts the movie, and hiding stops it again.
    panel.popUp();
    EXPECT_EQ(panel.movie->state(), QMovie::Running);
    panel.hide();
    EXPECT_EQ(panel.movie->state(), QMovie::NotRunning);
}

}  // namespace
