#pragma once

#include "app/shell/marquee.h"

// Like a Designer form header, this brings in every widget type it names, so code
// using the members needs no further includes.
#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QMainWindow>
#include <QMenu>
#include <QMovie>
#include <QPushButton>
#include <QSlider>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QStatusBar>
#include <QSystemTrayIcon>
#include <QTextBrowser>
#include <QToolButton>
#include <QTreeView>
#include <QWidget>

namespace tb::gui {

// The main window's widget skeleton, in the manner of a Designer form: setupUi builds
// every component with its start texts, sizes and pictures and names it, and the
// window's own class adds the behaviour. Components keep their names, so each member
// is also findable through findChild by the same object name.
class MainWindowUi {
public:
    // Builds the menus, the banner, the list area with its nine pages, the status line,
    // the section buttons, the play panel, the status bar and the tray icon on window.
    void setupUi(QMainWindow* window);

    // Picture of the mute button: sound on (false) or muted (true).
    QIcon muteIcon(bool muted) const { return muted ? muteIcons_[1] : muteIcons_[0]; }
    // Picture of the loop button for play mode 8, 9 or 10 (others give mode 8's).
    QIcon loopIcon(int mode) const;

    // Shows model in list and lays its columns out again (captions come from the
    // model; widths and the absorbing column from the list's name). Columns past the
    // visible ones, such as a row's data cell, are hidden.
    static void setListModel(QTreeView* list, QAbstractItemModel* model);
    // Lays out the columns of a list already showing its model.
    static void applyColumns(QTreeView* list);

    // --- main menu ---
    QMenu* file_menu = nullptr;    // "文件"
    QAction* N21 = nullptr;        // "音乐杂志"
    QAction* N25 = nullptr;        // "我要搜索"
    QAction* N35 = nullptr;        // "新歌上榜"
    QAction* N24 = nullptr;        // "金曲推荐"
    QAction* N23 = nullptr;        // "歌曲排行"
    QAction* N44 = nullptr;        // "音乐电台"
    QAction* N49 = nullptr;        // "我的收藏"
    QAction* N45 = nullptr;        // "综合服务"
    QAction* N27 = nullptr;        // "退出"
    QMenu* skin_menu = nullptr;    // "皮肤": empty, filled with the skins at start-up
    QMenu* help_menu = nullptr;    // "帮助"
    QAction* helpb = nullptr;      // "使用指南"
    QAction* N57 = nullptr;        // "疑难问题"
    QAction* MP31 = nullptr;       // "互动交流"
    QAction* aboutb = nullptr;     // "关于软件"
    QMenu* tuling_menu = nullptr;  // "精彩图铃"
    QAction* N15 = nullptr;        // the ring-tone page

    // --- banner and list area ---
    QTextBrowser* ad_web = nullptr;       // banner page, 60 pixels high
    QFrame* main_p = nullptr;             // everything between the banner and the status bar
    QStackedWidget* list_page = nullptr;  // the nine section pages, no tab headers
    QWidget* mts1 = nullptr;              // search results
    QWidget* mts2 = nullptr;              // new songs
    QWidget* mts3 = nullptr;              // downloads
    QWidget* mts4 = nullptr;              // recommended songs
    QWidget* mts5 = nullptr;              // charts
    QWidget* mts6 = nullptr;              // radio stations
    QWidget* mts7 = nullptr;              // favourites
    QWidget* mts8 = nullptr;              // magazines
    QWidget* mts9 = nullptr;              // search panel and singer and category guides

    QTreeView* sousuo_lv = nullptr;    // search results
    QTreeView* xinge_lv = nullptr;     // new songs
    QTreeView* tuijian_lv = nullptr;   // recommended songs
    QTreeView* paihang_lv = nullptr;   // charts
    QTreeView* diantai_lv = nullptr;   // radio stations
    QTreeView* zazhi_lv = nullptr;     // magazines
    QTreeView* shoucang_lv = nullptr;  // current favourites list
    QTreeView* download_lv = nullptr;  // download tasks
    QTreeView* man_lv = nullptr;       // male singers
    QTreeView* woman_lv = nullptr;     // female singers
    QTreeView* team_lv = nullptr;      // bands and groups
    QTreeView* other_lv = nullptr;     // unclassified singers

    // Start models of the lists above: the header captions and no rows.
    QStandardItemModel* sousuo_model = nullptr;    // of sousuo_lv
    QStandardItemModel* xinge_model = nullptr;     // of xinge_lv
    QStandardItemModel* tuijian_model = nullptr;   // of tuijian_lv
    QStandardItemModel* paihang_model = nullptr;   // of paihang_lv
    QStandardItemModel* diantai_model = nullptr;   // of diantai_lv
    QStandardItemModel* zazhi_model = nullptr;     // of zazhi_lv
    QStandardItemModel* shoucang_model = nullptr;  // of shoucang_lv
    QStandardItemModel* download_model = nullptr;  // of download_lv
    QStandardItemModel* man_model = nullptr;       // of man_lv
    QStandardItemModel* woman_model = nullptr;     // of woman_lv
    QStandardItemModel* team_model = nullptr;      // of team_lv
    QStandardItemModel* other_model = nullptr;     // of other_lv

    // --- search page (mts9) ---
    QLabel* search_caption = nullptr;  // "搜索我喜欢的音乐："
    QLineEdit* q = nullptr;            // search box
    QComboBox* q_by = nullptr;         // search field: title, singer, album
    QPushButton* start_q = nullptr;    // "开始搜索"
    // Link labels; each fires QLabel::linkActivated with its caption as the link.
    QList<QLabel*> letter_links;    // "A" to "Z" (zimu_A … zimu_Z)
    QList<QLabel*> region_links;    // the six regions (diqu1 … diqu6)
    QList<QLabel*> category_links;  // the sixteen categories (fenlei1 … fenlei16)

    // --- loading indicator, status line, section buttons ---
    QFrame* loadingp = nullptr;         // white panel over the middle of the list area, hidden
    QLabel* loading_picture = nullptr;  // its turning picture
    QLabel* loading_caption = nullptr;  // "正在获取数据,请稍候..."
    QMovie* loading_movie = nullptr;    // the animation shown by loading_picture
    QLabel* statusl = nullptr;          // status line, 18 pixels high
    QFrame* Panel1 = nullptr;           // row of section buttons, 28 pixels high
    QToolButton* fenlei_b = nullptr;    // "我要搜索"
    QToolButton* xinge_b = nullptr;     // "新歌上榜"
    QToolButton* tuijian_b = nullptr;   // "金曲推荐"
    QToolButton* paihang_b = nullptr;   // "歌曲排行"
    QToolButton* zazhi_b = nullptr;     // "音乐杂志"
    QToolButton* diantai_b = nullptr;   // "音乐电台"
    QToolButton* sousuo_b = nullptr;    // "搜索结果"
    QToolButton* shoucang_b = nullptr;  // "我的收藏"
    QToolButton* zonghe_b = nullptr;    // "综合服务"

    // --- play panel ---
    QFrame* playp = nullptr;             // play panel, 30 pixels high
    QToolButton* prev_b = nullptr;       // previous favourites song
    QToolButton* play_b = nullptr;       // play
    QToolButton* pause_b = nullptr;      // pause
    QToolButton* stop_b = nullptr;       // stop
    QToolButton* next_b = nullptr;       // next favourites song
    QLabel* zhuangtai = nullptr;         // play state, "播放状态"
    QLabel* qumuxinxi = nullptr;         // now playing, "曲目信息..."
    QLabel* yi = nullptr;                // elapsed time, "00:00"
    QSlider* jindu = nullptr;            // position in seconds, 0-255 at start
    QLabel* zong = nullptr;              // total time, "00:00"
    QToolButton* mute_b = nullptr;       // mute toggle, sound-on picture at start
    QSlider* vol = nullptr;              // volume 0-255
    QToolButton* xunhuan_b = nullptr;    // play mode, mode 8 at start
    QToolButton* geci_button = nullptr;  // lyrics switch, "显示Mini歌词秀"

    // --- status bar ---
    QStatusBar* ms_main_sb = nullptr;  // 19 pixels high
    QLabel* sp0 = nullptr;             // user statistics, 190 pixels
    QLabel* sp1 = nullptr;             // user name, 120 pixels
    QLabel* sp2 = nullptr;             // play mode, 120 pixels
    Marquee* sp3 = nullptr;            // broadcast line, the rest

    // --- tray ---
    QSystemTrayIcon* tray = nullptr;   // tray icon; shown by the window, not here
    QMenu* system_pm = nullptr;        // its menu
    QAction* showmain = nullptr;       // "显示Lyrafon"
    QAction* tray_play = nullptr;      // "播　放"
    QAction* tray_pause = nullptr;     // "暂　停"
    QAction* tray_stop = nullptr;      // "停　止"
    QAction* tray_next = nullptr;      // "下一首"
    QAction* tray_prev = nullptr;      // "上一首"
    QAction* abouta = nullptr;         // "关于本软件"
    QAction* bbs = nullptr;            // "互动交流论坛"
    QAction* website = nullptr;        // "Lyrafon主页"
    QAction* exittonebrook = nullptr;  // "退出"

private:
    void setupMenus(QMainWindow* window);
    void setupListArea();
    void setupSearchPage();
    void setupStatusLine(QWidget* parent);
    void setupSectionButtons();
    void setupPlayPanel();
    void setupStatusBar(QMainWindow* window);
    void setupTray(QMainWindow* window);

    QIcon muteIcons_[2];  // sound on, muted
    QIcon loopIcons_[3];  // modes 8, 9, 10
};

}  // namespace tb::gui
