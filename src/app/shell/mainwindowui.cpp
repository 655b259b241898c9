/*
 * Builds the main window's widget tree by hand, the way a generated form would: setupUi gives the
 * window its name, title, icon, size and font, then creates the menus, a central column (the
 * banner, then a main panel holding the page stack, a bevel and the section buttons), the status
 * bar and the tray. The main panel's column_ and the grid area_ stay in members, so that addPage,
 * placeOverlay, placeStatusLine and placePlayPanel can slot the features' widgets in later. Those
 * four calls rely on setupUi having run first: they use pages, mainPanel, column_, area_ and
 * servicesButton. Every widget and action is given its form name as its object name through
 * named().
 */
#include "app/shell/mainwindowui.h"

#include "app/widgets/marquee.h"

#include <QAction>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStackedWidget>
#include <QStatusBar>
#include <QSystemTrayIcon>
#include <QTextBrowser>
#include <QToolButton>
#include <QVBoxLayout>

// The pictures live in the gui library, which is static: its resources must be
// registered by hand. Must stand outside any namespace.
static void registerPictures() {
    Q_INIT_RESOURCE(resources);
}

namespace tb::gui {

namespace {

// Sets the object name and hands back the same pointer with its own type, so one expression can
// create, name and store a widget.
template <typename T>
T* named(T* object, const QString& name) {
    object->setObjectName(name);
    return object;
}

// The label is owned by `parent` and starts with `text`.
QLabel* label(QWidget* parent, const QString& name, const QString& text) {
    return named(new QLabel(text, parent), name);
}

// The actions are given the window as parent, not a menu. The menus and the tray only list them,
// so the window owns each action.
QAction* action(QObject* parent, const QString& name, const QString& caption) {
    return named(new QAction(caption, parent), name);
}

}  // namespace

void MainWindowUi::setupUi(QMainWindow* window) {
    // Runs before any ":/icons/..." path is used below, so the window icon and the tray icon can
    // find their pictures.
    registerPictures();
    // A name the caller already set is kept. Only an unnamed window gets the form name.
    if (window->objectName().isEmpty()) {
        window->setObjectName("TForm1");
    }
    window->setWindowTitle("Lyrafon");
    window->setWindowIcon(QIcon(":/icons/lyrafon.png"));
    // This is only the starting size. The banner's fixed 60 px and the status bar's 19 px come out
    // of it, and the list area gets the rest.
    window->resize(796, 566);
    // Tahoma 11 px where present; otherwise the sans family with the CJK font.
    QFont font = window->font();
    font.setFamilies({"Tahoma", "WenQuanYi Micro Hei", "Noto Sans CJK SC", "sans-serif"});
    // A pixel size, not a point size, so the text stays 11 px whatever the screen's DPI.
    font.setPixelSize(11);
    window->setFont(font);

    // The menus come first. menuBar() creates the bar when it is first asked for.
    setupMenus(window);

    auto* client = named(new QWidget(window), "client");
    auto* column = new QVBoxLayout(client);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // The banner is fixed at 60 px, with no scroll bars, no context menu and no focus. Only mouse
    // clicks on links reach it, so Tab never stops on it.
    banner = named(new BannerView(client), "ad_web");
    banner->setFixedHeight(60);
    banner->setFrameShape(QFrame::NoFrame);
    banner->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    banner->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    banner->setContextMenuPolicy(Qt::NoContextMenu);
    banner->setFocusPolicy(Qt::NoFocus);
    banner->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    // A zero margin lets the banner page fill the strip from edge to edge.
    banner->document()->setDocumentMargin(0);
    column->addWidget(banner);

    mainPanel = named(new QFrame(client), "main_p");
    auto* mainColumn = new QVBoxLayout(mainPanel);
    mainColumn->setContentsMargins(0, 0, 0, 0);
    mainColumn->setSpacing(0);
    // Stretch 1: the main panel takes all the height the fixed banner leaves.
    column->addWidget(mainPanel, 1);

    // Must be set before setupListArea, which adds area_ to this column. The rows end up as list
    // area, bevel, section bar. placeStatusLine later puts the status line right after area_, and
    // placePlayPanel appends the play panel below the section bar.
    column_ = mainColumn;
    setupListArea();
    // setupSectionButtons only creates sectionBar. It is added below, after the bevel, so the
    // bevel lies between the list and the buttons.
    setupSectionButtons();
    auto* bevel = named(new QFrame(mainPanel), "Bevel1");
    bevel->setFrameShape(QFrame::HLine);
    bevel->setFrameShadow(QFrame::Sunken);
    bevel->setFixedHeight(2);
    mainColumn->addWidget(bevel);
    mainColumn->addWidget(sectionBar);

    // The client widget takes over the window's centre. The status bar and the tray follow, and
    // neither is part of the central column.
    window->setCentralWidget(client);
    setupStatusBar(window);
    setupTray(window);
}

void MainWindowUi::setupMenus(QMainWindow* window) {
    QMenuBar* bar = window->menuBar();
    bar->setObjectName("MainMenu1");

    fileMenu = named(bar->addMenu("文件"), "file_menu");
    magazinesAction = action(window, "N21", "音乐杂志");
    searchAction = action(window, "N25", "我要搜索");
    newSongsAction = action(window, "N35", "新歌上榜");
    recommendedAction = action(window, "N24", "金曲推荐");
    chartsAction = action(window, "N23", "歌曲排行");
    radioAction = action(window, "N44", "音乐电台");
    favouritesAction = action(window, "N49", "我的收藏");
    servicesAction = action(window, "N45", "综合服务");
    quitAction = action(window, "N27", "退出");
    fileMenu->addAction(magazinesAction);
    fileMenu->addSeparator();
    fileMenu->addAction(searchAction);
    fileMenu->addSeparator();
    // The five section items form one group between separators.
    fileMenu->addActions({newSongsAction, recommendedAction, chartsAction, radioAction, favouritesAction});
    fileMenu->addSeparator();
    fileMenu->addAction(servicesAction);
    fileMenu->addSeparator();
    fileMenu->addAction(quitAction);

    // Left empty here. The window fills it with the skin names.
    skinMenu = named(bar->addMenu("皮肤"), "skin_menu");

    helpMenu = named(bar->addMenu("帮助"), "help_menu");
    guideAction = action(window, "helpb", "使用指南");
    questionsAction = action(window, "N57", "疑难问题");
    forumAction = action(window, "MP31", "互动交流");
    aboutAction = action(window, "aboutb", "关于软件");
    helpMenu->addActions({guideAction, questionsAction});
    helpMenu->addSeparator();
    helpMenu->addActions({forumAction, aboutAction});

    ringtoneMenu = named(bar->addMenu("精彩图铃"), "tuling_menu");
    ringtoneAction = action(window, "N15", "Mp3铃声、手机彩铃、手机图片、免费手机点歌");
    ringtoneMenu->addAction(ringtoneAction);
}

void MainWindowUi::setupListArea() {
    // One grid cell, (0,0), shared by the page stack and, later, the loading overlay.
    area_ = new QGridLayout();
    area_->setContentsMargins(0, 0, 0, 0);
    area_->setSpacing(0);
    // Stretch 1 within the main panel, so the list takes whatever height the bevel and the section
    // bar leave.
    column_->addLayout(area_, 1);

    pages = named(new QStackedWidget(mainPanel), "list_page");
    pages->setToolTip("右键下载、收藏!!");
    // Unnamed, the page area would be announced by its tooltip, a mouse hint, each time the
    // focus enters a page; a blank description keeps a screen reader quiet about it.
    pages->setAccessibleDescription(QStringLiteral(" "));
    area_->addWidget(pages, 0, 0);
}

void MainWindowUi::addPage(QWidget* page) {
    // Appended at the next index. The first page added to an empty stack becomes its current page.
    pages->addWidget(page);
}

void MainWindowUi::placeOverlay(QWidget* overlay) {
    // Sharing the pages' grid cell and added later, it lies above them.
    overlay->setParent(mainPanel);
    // AlignCenter keeps the overlay at its own size in the middle of the cell, rather than
    // stretched over the pages.
    area_->addWidget(overlay, 0, 0, Qt::AlignCenter);
    // Puts it at the top of mainPanel's children as they stand at this call.
    overlay->raise();
}

void MainWindowUi::placeStatusLine(QWidget* line) {
    // Right under the page stack, above the bevel.
    column_->insertWidget(column_->indexOf(area_) + 1, line);
}

void MainWindowUi::placePlayPanel(QWidget* panel) {
    // Appended last, so it sits under the section buttons and any status line.
    column_->addWidget(panel);
    // Tab goes as the rows lie: from the list over the section buttons to the play panel.
    QWidget* previous = servicesButton;
    // Only the panel's direct children, in child order. Children without TabFocus, such as plain
    // labels, are skipped. Example: children a (Tab), a label, b (Tab) give servicesButton → a →
    // b.
    for (QWidget* control : panel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (control->focusPolicy() & Qt::TabFocus) {
            QWidget::setTabOrder(previous, control);
            previous = control;
        }
    }
}

void MainWindowUi::setupSectionButtons() {
    sectionBar = named(new QFrame(mainPanel), "Panel1");
    // A fixed 28 px row with 4 px side and 2 px top and bottom margins.
    sectionBar->setFixedHeight(28);
    auto* row = new QHBoxLayout(sectionBar);
    row->setContentsMargins(4, 2, 4, 2);
    row->setSpacing(2);
    auto add = [&](const QString& name, const QString& caption) {
        auto* button = named(new QToolButton(sectionBar), name);
        button->setText(caption);
        button->setAutoRaise(true);
        // Reached by Tab; a click leaves the focus in the list.
        button->setFocusPolicy(Qt::TabFocus);
        button->setCursor(Qt::PointingHandCursor);
        // Expanding both ways, the buttons share the row's width and fill its height.
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        row->addWidget(button);
        return button;
    };
    // The creation order is both the row's left-to-right order and, by Qt's default, the Tab order
    // among the buttons. servicesButton is made last, which placePlayPanel relies on.
    searchButton = add("fenlei_b", "我要搜索");
    newSongsButton = add("xinge_b", "新歌上榜");
    recommendedButton = add("tuijian_b", "金曲推荐");
    chartsButton = add("paihang_b", "歌曲排行");
    magazinesButton = add("zazhi_b", "音乐杂志");
    radioButton = add("diantai_b", "音乐电台");
    resultsButton = add("sousuo_b", "搜索结果");
    favouritesButton = add("shoucang_b", "我的收藏");
    servicesButton = add("zonghe_b", "综合服务");
}

void MainWindowUi::setupStatusBar(QMainWindow* window) {
    statusBar = named(new QStatusBar(window), "ms_main_sb");
    statusBar->setFixedHeight(19);
    statisticsPane = label(statusBar, "sp0", "用户统计信息");
    statisticsPane->setFixedWidth(190);
    userPane = label(statusBar, "sp1", "用户名");
    userPane->setFixedWidth(120);
    modePane = label(statusBar, "sp2", "循环状态");
    modePane->setFixedWidth(120);
    // The three fixed panes share the same indent and text format and are added left to right.
    for (QLabel* pane : {statisticsPane, userPane, modePane}) {
        pane->setIndent(3);
        // Plain text, so markup in a user name or statistics string is shown as typed and not
        // rendered.
        pane->setTextFormat(Qt::PlainText);
        statusBar->addWidget(pane);
    }
    broadcastPane = named(new Marquee(statusBar), "sp3");
    broadcastPane->setText("传情信息台");
    broadcastPane->setToolTip("此信息可在综合服务->传情信息台里发表(点击停止/滚动)");
    broadcastPane->setScrollDelay(30);
    // Stretch 1: the broadcast line takes whatever width the 190 + 120 + 120 px panes leave.
    statusBar->addWidget(broadcastPane, 1);
    window->setStatusBar(statusBar);
}

void MainWindowUi::setupTray(QMainWindow* window) {
    trayMenu = named(new QMenu(window), "system_pm");
    showAction = action(window, "showmain", "显示Lyrafon");
    trayPlay = action(window, "tray_play", "播　放");
    trayPause = action(window, "tray_pause", "暂　停");
    trayStop = action(window, "tray_stop", "停　止");
    trayNext = action(window, "tray_next", "下一首");
    trayPrevious = action(window, "tray_prev", "上一首");
    trayAbout = action(window, "abouta", "关于本软件");
    trayForum = action(window, "bbs", "互动交流论坛");
    trayWebsite = action(window, "website", "Lyrafon主页");
    trayQuit = action(window, "exittonebrook", "退出");
    // Bold marks the item that brings the window back as the menu's main item.
    QFont bold = showAction->font();
    bold.setBold(true);
    showAction->setFont(bold);
    trayMenu->addAction(showAction);
    trayMenu->addSeparator();
    trayMenu->addActions({trayPlay, trayPause, trayStop, trayNext, trayPrevious});
    trayMenu->addSeparator();
    trayMenu->addActions({trayAbout, trayForum, trayWebsite});
    trayMenu->addSeparator();
    trayMenu->addAction(trayQuit);

    // The icon is created with its menu and tooltip but not shown. Showing and hiding it is the
    // window's business.
    tray = named(new QSystemTrayIcon(window), "tray");
    tray->setIcon(QIcon(":/icons/lyrafon.png"));
    tray->setToolTip("欢迎使用Lyrafon!");
    tray->setContextMenu(trayMenu);
}

}  // namespace tb::gui
