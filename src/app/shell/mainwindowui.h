#pragma once

// Like a Designer form header, this brings in every widget type it names, so code
// using the members needs no further includes.
#include <QAction>
#include <QFrame>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QStackedWidget>
#include <QStatusBar>
#include <QSystemTrayIcon>
#include <QTextBrowser>
#include <QToolButton>
#include "app/shell/bannerview.h"

class QGridLayout;
class QVBoxLayout;

namespace tb::gui {

class Marquee;

// The main window's frame, in the manner of a Designer form: setupUi builds the menus,
// the banner, the page stack, the section buttons, the status bar and the tray, each
// with its start texts and sizes and its form name as object name. The features'
// pages, the status line and the play panel are placed into it afterwards.
class MainWindowUi {
public:
    void setupUi(QMainWindow* window);

    // Adds `page` to the page stack, after the pages added before it.
    void addPage(QWidget* page);
    // Floats `overlay` over the middle of the page stack, above the pages.
    void placeOverlay(QWidget* overlay);
    // Puts the status line between the page stack and the section buttons.
    void placeStatusLine(QWidget* line);
    // Puts the play panel under the section buttons.
    void placePlayPanel(QWidget* panel);

    // --- main menu ---
    QMenu* fileMenu = nullptr;             // "文件" (`file_menu`)
    QAction* magazinesAction = nullptr;    // "音乐杂志" (`N21`)
    QAction* searchAction = nullptr;       // "我要搜索" (`N25`)
    QAction* newSongsAction = nullptr;     // "新歌上榜" (`N35`)
    QAction* recommendedAction = nullptr;  // "金曲推荐" (`N24`)
    QAction* chartsAction = nullptr;       // "歌曲排行" (`N23`)
    QAction* radioAction = nullptr;        // "音乐电台" (`N44`)
    QAction* favouritesAction = nullptr;   // "我的收藏" (`N49`)
    QAction* servicesAction = nullptr;     // "综合服务" (`N45`)
    QAction* quitAction = nullptr;         // "退出" (`N27`)
    QMenu* skinMenu = nullptr;             // "皮肤", filled with the skins at start-up (`skin_menu`)
    QMenu* helpMenu = nullptr;             // "帮助" (`help_menu`)
    QAction* guideAction = nullptr;        // "使用指南" (`helpb`)
    QAction* questionsAction = nullptr;    // "疑难问题" (`N57`)
    QAction* forumAction = nullptr;        // "互动交流" (`MP31`)
    QAction* aboutAction = nullptr;        // "关于软件" (`aboutb`)
    QMenu* ringtoneMenu = nullptr;         // "精彩图铃" (`tuling_menu`)
    QAction* ringtoneAction = nullptr;     // the ring-tone page (`N15`)

    // --- banner and list area ---
    BannerView* banner = nullptr;     // banner page, 60 pixels high (`ad_web`)
    QFrame* mainPanel = nullptr;      // everything between the banner and the status bar (`main_p`)
    QStackedWidget* pages = nullptr;  // the nine section pages, no tab headers (`list_page`)

    // --- section buttons ---
    QFrame* sectionBar = nullptr;              // row of section buttons, 28 pixels high (`Panel1`)
    QToolButton* searchButton = nullptr;       // "我要搜索" (`fenlei_b`)
    QToolButton* newSongsButton = nullptr;     // "新歌上榜" (`xinge_b`)
    QToolButton* recommendedButton = nullptr;  // "金曲推荐" (`tuijian_b`)
    QToolButton* chartsButton = nullptr;       // "歌曲排行" (`paihang_b`)
    QToolButton* magazinesButton = nullptr;    // "音乐杂志" (`zazhi_b`)
    QToolButton* radioButton = nullptr;        // "音乐电台" (`diantai_b`)
    QToolButton* resultsButton = nullptr;      // "搜索结果" (`sousuo_b`)
    QToolButton* favouritesButton = nullptr;   // "我的收藏" (`shoucang_b`)
    QToolButton* servicesButton = nullptr;     // "综合服务" (`zonghe_b`)

    // --- status bar ---
    QStatusBar* statusBar = nullptr;   // 19 pixels high (`ms_main_sb`)
    QLabel* statisticsPane = nullptr;  // user statistics, 190 pixels (`sp0`)
    QLabel* userPane = nullptr;        // user name, 120 pixels (`sp1`)
    QLabel* modePane = nullptr;        // play mode, 120 pixels (`sp2`)
    Marquee* broadcastPane = nullptr;  // broadcast line, the rest (`sp3`)

    // --- tray ---
    QSystemTrayIcon* tray = nullptr;  // tray icon; shown by the window, not here
    QMenu* trayMenu = nullptr;        // its menu (`system_pm`)
    QAction* showAction = nullptr;    // "显示Lyrafon" (`showmain`)
    QAction* trayPlay = nullptr;      // "播　放" (`tray_play`)
    QAction* trayPause = nullptr;     // "暂　停" (`tray_pause`)
    QAction* trayStop = nullptr;      // "停　止" (`tray_stop`)
    QAction* trayNext = nullptr;      // "下一首" (`tray_next`)
    QAction* trayPrevious = nullptr;  // "上一首" (`tray_prev`)
    QAction* trayAbout = nullptr;     // "关于本软件" (`abouta`)
    QAction* trayForum = nullptr;     // "互动交流论坛" (`bbs`)
    QAction* trayWebsite = nullptr;   // "Lyrafon主页" (`website`)
    QAction* trayQuit = nullptr;      // "退出" (`exittonebrook`)

private:
    void setupMenus(QMainWindow* window);
    void setupListArea();
    void setupSectionButtons();
    void setupStatusBar(QMainWindow* window);
    void setupTray(QMainWindow* window);

    QVBoxLayout* column_ = nullptr;  // the rows of the main panel
    QGridLayout* area_ = nullptr;    // the page stack's cell, shared by the overlay
};

}  // namespace tb::gui
