#include "app/shell/mainwindowui.h"

#include "app/shell/marquee.h"
#include "app/shell/pictures.h"

#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMovie>
#include <QPushButton>
#include <QSlider>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QStatusBar>
#include <QStyle>
#include <QSystemTrayIcon>
#include <QTextBrowser>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

// The pictures live in the gui library, which is static: its resources must be
// registered by hand. Must stand outside any namespace.
static void registerPictures() {
    Q_INIT_RESOURCE(resources);
}

namespace tb::gui {

namespace {

enum class Fit { Fixed, Interactive, Absorb };

// One column of a list: caption, width, alignment of caption and cells, how it sizes.
struct Column {
    QString caption;
    int width;
    Qt::Alignment align;
    Fit fit;
};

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
                {"人气指数", 60, kCentre, Fit::Interactive},
                {"发布时间", 70, kCentre, Fit::Interactive}};
    }
    if (list == "diantai_lv") {
        return {kIcon,
                {"电台名称", 160, kLeft, Fit::Interactive},
                {"电台简介", 300, kLeft, Fit::Absorb},
                {"人气指数", 70, kCentre, Fit::Interactive}};
    }
    if (list == "zazhi_lv") {
        return {kIcon,
                {"杂志名称", 300, kLeft, Fit::Absorb},
                {"杂志期号", 160, kCentre, Fit::Interactive},
                {"杂志编辑", 160, kCentre, Fit::Interactive},
                {"人气指数", 60, kCentre, Fit::Interactive},
                {"发布时间", 70, kCentre, Fit::Interactive}};
    }
    if (list == "shoucang_lv") {
        return {kIcon,
                {"歌曲名称", 300, kLeft, Fit::Absorb},
                {"歌手名称", 160, kLeft, Fit::Interactive},
                {"专辑名称", 160, kLeft, Fit::Interactive},
                {"歌曲来源", 130, kCentre, Fit::Interactive}};
    }
    if (list == "download_lv") {
        return {kIcon,
                {"歌曲名称", 300, kLeft, Fit::Absorb},
                {"歌曲大小", 80, kRight, Fit::Interactive},
                {"完成数", 80, kRight, Fit::Interactive},
                {"速度", 60, kRight, Fit::Interactive},
                {"进度", 60, kRight, Fit::Interactive}};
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

template <typename T>
T* named(T* object, const QString& name) {
    object->setObjectName(name);
    return object;
}

QWidget* page(QStackedWidget* stack, const QString& name, const QString& caption) {
    auto* sheet = named(new QWidget(stack), name);
    // The sheet's caption, as its tab would have shown it.
    sheet->setWindowTitle(caption);
    auto* layout = new QVBoxLayout(sheet);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    stack->addWidget(sheet);
    return sheet;
}

QTreeView* makeList(QWidget* parent, const QString& name, QStandardItemModel*& model, bool severalRows) {
    auto* list = named(new QTreeView(parent), name);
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
    model = new QStandardItemModel(0, int(columns.size()), list);
    model->setObjectName(name + "_model");
    for (int i = 0; i < columns.size(); ++i) {
        auto* item = new QStandardItem(columns[i].caption);
        item->setTextAlignment(columns[i].align);
        model->setHorizontalHeaderItem(i, item);
    }
    list->setModel(model);
    MainWindowUi::applyColumns(list);
    return list;
}

QLabel* label(QWidget* parent, const QString& name, const QString& text) {
    auto* result = named(new QLabel(text, parent), name);
    return result;
}

QToolButton* pictureButton(QWidget* parent, const QString& name, const QIcon& icon, const QString& hint) {
    auto* button = named(new QToolButton(parent), name);
    button->setIcon(icon);
    button->setIconSize(QSize(22, 22));
    button->setFixedSize(26, 26);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setToolTip(hint);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

// A guide link: underlined green text whose link target is its own caption.
QLabel* link(QWidget* parent, const QString& name, const QString& caption) {
    auto* result = named(new QLabel(parent), name);
    result->setTextFormat(Qt::RichText);
    result->setText(
        QStringLiteral("<a href=\"%1\" style=\"color:#477041; text-decoration:underline;\">%1</a>")
            .arg(caption.toHtmlEscaped()));
    result->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    result->setOpenExternalLinks(false);
    result->setCursor(Qt::PointingHandCursor);
    result->setAccessibleName(caption);
    return result;
}

QAction* action(QObject* parent, const QString& name, const QString& caption) {
    auto* result = named(new QAction(caption, parent), name);
    return result;
}

}  // namespace

QIcon MainWindowUi::loopIcon(int mode) const {
    if (mode == 9) {
        return loopIcons_[1];
    }
    if (mode == 10) {
        return loopIcons_[2];
    }
    return loopIcons_[0];
}

void MainWindowUi::setListModel(QTreeView* list, QAbstractItemModel* model) {
    list->setModel(model);
    applyColumns(list);
}

void MainWindowUi::applyColumns(QTreeView* list) {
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
        header->resizeSection(i, column.width);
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

void MainWindowUi::setupUi(QMainWindow* window) {
    registerPictures();
    if (window->objectName().isEmpty()) {
        window->setObjectName("TForm1");
    }
    window->setWindowTitle("Lyrafon");
    window->setWindowIcon(QIcon(":/icons/lyrafon.png"));
    window->resize(796, 566);
    // Tahoma 11 px where present; otherwise the sans family with the CJK font.
    QFont font = window->font();
    font.setFamilies({"Tahoma", "WenQuanYi Micro Hei", "Noto Sans CJK SC", "sans-serif"});
    font.setPixelSize(11);
    window->setFont(font);

    muteIcons_[0] = Pictures::mute(false);
    muteIcons_[1] = Pictures::mute(true);
    loopIcons_[0] = Pictures::loop(8);
    loopIcons_[1] = Pictures::loop(9);
    loopIcons_[2] = Pictures::loop(10);

    setupMenus(window);

    auto* client = named(new QWidget(window), "client");
    auto* column = new QVBoxLayout(client);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    ad_web = named(new QTextBrowser(client), "ad_web");
    ad_web->setFixedHeight(60);
    ad_web->setFrameShape(QFrame::NoFrame);
    ad_web->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ad_web->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ad_web->setContextMenuPolicy(Qt::NoContextMenu);
    ad_web->setFocusPolicy(Qt::NoFocus);
    ad_web->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    ad_web->document()->setDocumentMargin(0);
    column->addWidget(ad_web);

    main_p = named(new QFrame(client), "main_p");
    auto* mainColumn = new QVBoxLayout(main_p);
    mainColumn->setContentsMargins(0, 0, 0, 0);
    mainColumn->setSpacing(0);
    column->addWidget(main_p, 1);

    setupListArea();
    setupStatusLine(main_p);
    setupSectionButtons();
    setupPlayPanel();
    mainColumn->addWidget(statusl);
    auto* bevel = named(new QFrame(main_p), "Bevel1");
    bevel->setFrameShape(QFrame::HLine);
    bevel->setFrameShadow(QFrame::Sunken);
    bevel->setFixedHeight(2);
    mainColumn->addWidget(bevel);
    mainColumn->addWidget(Panel1);
    mainColumn->addWidget(playp);

    window->setCentralWidget(client);
    setupStatusBar(window);
    setupTray(window);
}

void MainWindowUi::setupMenus(QMainWindow* window) {
    QMenuBar* bar = window->menuBar();
    bar->setObjectName("MainMenu1");

    file_menu = named(bar->addMenu("文件"), "file_menu");
    N21 = action(window, "N21", "音乐杂志");
    N25 = action(window, "N25", "我要搜索");
    N35 = action(window, "N35", "新歌上榜");
    N24 = action(window, "N24", "金曲推荐");
    N23 = action(window, "N23", "歌曲排行");
    N44 = action(window, "N44", "音乐电台");
    N49 = action(window, "N49", "我的收藏");
    N45 = action(window, "N45", "综合服务");
    N27 = action(window, "N27", "退出");
    file_menu->addAction(N21);
    file_menu->addSeparator();
    file_menu->addAction(N25);
    file_menu->addSeparator();
    file_menu->addActions({N35, N24, N23, N44, N49});
    file_menu->addSeparator();
    file_menu->addAction(N45);
    file_menu->addSeparator();
    file_menu->addAction(N27);

    skin_menu = named(bar->addMenu("皮肤"), "skin_menu");

    help_menu = named(bar->addMenu("帮助"), "help_menu");
    helpb = action(window, "helpb", "使用指南");
    N57 = action(window, "N57", "疑难问题");
    MP31 = action(window, "MP31", "互动交流");
    aboutb = action(window, "aboutb", "关于软件");
    help_menu->addActions({helpb, N57});
    help_menu->addSeparator();
    help_menu->addActions({MP31, aboutb});

    tuling_menu = named(bar->addMenu("精彩图铃"), "tuling_menu");
    N15 = action(window, "N15", "Mp3铃声、手机彩铃、手机图片、免费手机点歌");
    tuling_menu->addAction(N15);
}

void MainWindowUi::setupListArea() {
    auto* area = new QGridLayout();
    area->setContentsMargins(0, 0, 0, 0);
    area->setSpacing(0);
    static_cast<QVBoxLayout*>(main_p->layout())->addLayout(area, 1);

    list_page = named(new QStackedWidget(main_p), "list_page");
    list_page->setToolTip("右键下载、收藏!!");
    mts1 = page(list_page, "mts1", "搜索结果");
    mts2 = page(list_page, "mts2", "新歌上榜");
    mts3 = page(list_page, "mts3", "下载");
    mts4 = page(list_page, "mts4", "金曲推荐");
    mts5 = page(list_page, "mts5", "歌曲排行");
    mts6 = page(list_page, "mts6", "音乐电台");
    mts7 = page(list_page, "mts7", "我的收藏");
    mts8 = page(list_page, "mts8", "音乐杂志");
    mts9 = page(list_page, "mts9", "分类");

    sousuo_lv = makeList(mts1, "sousuo_lv", sousuo_model, true);
    xinge_lv = makeList(mts2, "xinge_lv", xinge_model, true);
    download_lv = makeList(mts3, "download_lv", download_model, true);
    tuijian_lv = makeList(mts4, "tuijian_lv", tuijian_model, true);
    paihang_lv = makeList(mts5, "paihang_lv", paihang_model, true);
    diantai_lv = makeList(mts6, "diantai_lv", diantai_model, false);
    shoucang_lv = makeList(mts7, "shoucang_lv", shoucang_model, true);
    zazhi_lv = makeList(mts8, "zazhi_lv", zazhi_model, false);
    const std::pair<QWidget*, QTreeView*> sheets[] = {
        {mts1, sousuo_lv},  {mts2, xinge_lv},   {mts3, download_lv}, {mts4, tuijian_lv},
        {mts5, paihang_lv}, {mts6, diantai_lv}, {mts7, shoucang_lv}, {mts8, zazhi_lv}};
    for (const auto& [sheet, list] : sheets) {
        sheet->layout()->addWidget(list);
    }
    for (QTreeView* list : {sousuo_lv, xinge_lv, paihang_lv}) {
        list->setToolTip("右键下载、收藏!!");
    }
    zazhi_lv->setToolTip("右键浏览杂志文字内容!!");

    setupSearchPage();
    list_page->setCurrentWidget(mts9);
    area->addWidget(list_page, 0, 0);

    // The loading indicator floats over the middle of the pages; it shares their
    // grid cell and, made later, lies above them.
    loadingp = named(new QFrame(main_p), "loadingp");
    loadingp->setFixedSize(149, 18);
    loadingp->setFrameShape(QFrame::Box);
    loadingp->setAutoFillBackground(true);
    QPalette white = loadingp->palette();
    white.setColor(QPalette::Window, Qt::white);
    white.setColor(QPalette::WindowText, QColor(0x55, 0x55, 0x55));
    loadingp->setPalette(white);
    loadingp->setToolTip("正在请求数据,请耐心等待...\r\n如果很长时间无返回结果,请检查您的网络连接...");
    auto* loadingRow = new QHBoxLayout(loadingp);
    loadingRow->setContentsMargins(3, 0, 3, 0);
    loadingRow->setSpacing(4);
    loading_picture = named(new QLabel(loadingp), "loading_picture");
    loading_picture->setFixedSize(16, 16);
    loading_movie = new QMovie(":/pictures/loading.gif", QByteArray(), loading_picture);
    loading_movie->setCacheMode(QMovie::CacheAll);
    loading_picture->setMovie(loading_movie);
    loading_movie->start();
    loading_caption = label(loadingp, "loading_caption", "正在获取数据,请稍候...");
    loadingRow->addWidget(loading_picture);
    loadingRow->addWidget(loading_caption, 1);
    loadingp->hide();
    area->addWidget(loadingp, 0, 0, Qt::AlignCenter);
    loadingp->raise();
}

void MainWindowUi::setupSearchPage() {
    auto* layout = static_cast<QVBoxLayout*>(mts9->layout());
    layout->setContentsMargins(10, 8, 10, 8);
    layout->setSpacing(8);

    auto* bar = named(new QFrame(mts9), "search_bar");
    auto* barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(8, 4, 8, 4);
    barRow->setSpacing(6);
    search_caption = label(bar, "search_caption", "搜索我喜欢的音乐：");
    q = named(new QLineEdit(" 歌曲名/歌手名/专辑名", bar), "q");
    q->setToolTip("请输入您需要搜索的内容");
    q->setMinimumWidth(240);
    q_by = named(new QComboBox(bar), "q_by");
    q_by->addItems({"歌曲名称", "歌手姓名", "专辑名称"});
    q_by->setCurrentIndex(0);
    start_q = named(new QPushButton("开始搜索", bar), "start_q");
    start_q->setToolTip("小提示：输入要查询的内容后直接按回车键就可以搜索");
    start_q->setCursor(Qt::PointingHandCursor);
    barRow->addWidget(search_caption);
    barRow->addWidget(q);
    barRow->addWidget(q_by);
    barRow->addWidget(start_q);
    barRow->addStretch(1);
    layout->addWidget(bar);

    auto* guide = named(new QFrame(mts9), "guide_links");
    auto* grid = new QGridLayout(guide);
    grid->setContentsMargins(8, 6, 8, 6);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(6);
    auto addRow = [&](int row, const QString& name, const QString& caption, const QList<QLabel*>& links) {
        auto* title = label(guide, name, caption);
        title->setProperty("guideCaption", true);
        grid->addWidget(title, row, 0);
        auto* line = new QHBoxLayout();
        line->setSpacing(links.size() > 10 ? 9 : 14);
        for (QLabel* l : links) {
            line->addWidget(l);
        }
        line->addStretch(1);
        grid->addLayout(line, row, 1);
    };

    for (char c = 'A'; c <= 'Z'; ++c) {
        const QString letter(QChar::fromLatin1(c));
        letter_links.append(link(guide, "zimu_" + letter, letter));
    }
    const QStringList regions{"大陆地区", "港台地区", "新马地区", "欧美地区", "日韩地区", "其它地区"};
    for (int i = 0; i < regions.size(); ++i) {
        region_links.append(link(guide, QString("diqu%1").arg(i + 1), regions[i]));
    }
    const QStringList categories{"国语歌曲", "粤语闽南", "英文歌曲", "日韩歌曲", "外文其它", "网络歌曲",
                                 "DJ舞曲",   "影视歌曲", "民族美声", "校园民谣", "军旅歌曲", "儿童歌曲",
                                 "曲艺综合", "纯音乐",   "另类其它", "随意听听"};
    for (int i = 0; i < categories.size(); ++i) {
        category_links.append(link(guide, QString("fenlei%1").arg(i + 1), categories[i]));
    }
    addRow(0, "guide_letter", "歌手字母：", letter_links);
    addRow(1, "guide_region", "歌手地区：", region_links);
    addRow(2, "guide_category", "歌曲分类：", category_links.mid(0, 8));
    addRow(3, "guide_category2", QString(), category_links.mid(8, 8));
    grid->setColumnStretch(1, 1);
    layout->addWidget(guide);

    auto* singers = new QHBoxLayout();
    singers->setSpacing(10);
    man_lv = makeList(mts9, "man_lv", man_model, false);
    woman_lv = makeList(mts9, "woman_lv", woman_model, false);
    team_lv = makeList(mts9, "team_lv", team_model, false);
    other_lv = makeList(mts9, "other_lv", other_model, false);
    const int listWidth = 154 + 2 * man_lv->frameWidth() +
                          man_lv->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, man_lv);
    singers->addStretch(1);
    for (QTreeView* list : {man_lv, woman_lv, team_lv, other_lv}) {
        list->setToolTip("双击歌手姓名");
        list->setFixedWidth(listWidth);
        list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        singers->addWidget(list);
    }
    singers->addStretch(1);
    layout->addLayout(singers, 1);
}

void MainWindowUi::setupStatusLine(QWidget* parent) {
    statusl = label(parent, "statusl", "　欢迎使用Lyrafon,更多功能请选择歌曲点击鼠标右键.:)");
    statusl->setFixedHeight(18);
    statusl->setIndent(4);
    statusl->setTextFormat(Qt::PlainText);
}

void MainWindowUi::setupSectionButtons() {
    Panel1 = named(new QFrame(main_p), "Panel1");
    Panel1->setFixedHeight(28);
    auto* row = new QHBoxLayout(Panel1);
    row->setContentsMargins(4, 2, 4, 2);
    row->setSpacing(2);
    auto add = [&](const QString& name, const QString& caption) {
        auto* button = named(new QToolButton(Panel1), name);
        button->setText(caption);
        button->setAutoRaise(true);
        button->setFocusPolicy(Qt::NoFocus);
        button->setCursor(Qt::PointingHandCursor);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        row->addWidget(button);
        return button;
    };
    fenlei_b = add("fenlei_b", "我要搜索");
    xinge_b = add("xinge_b", "新歌上榜");
    tuijian_b = add("tuijian_b", "金曲推荐");
    paihang_b = add("paihang_b", "歌曲排行");
    zazhi_b = add("zazhi_b", "音乐杂志");
    diantai_b = add("diantai_b", "音乐电台");
    sousuo_b = add("sousuo_b", "搜索结果");
    shoucang_b = add("shoucang_b", "我的收藏");
    zonghe_b = add("zonghe_b", "综合服务");
}

void MainWindowUi::setupPlayPanel() {
    playp = named(new QFrame(main_p), "playp");
    playp->setFixedHeight(30);
    // The panel's picture for when no skin paints one.
    playp->setAutoFillBackground(true);
    QPalette palette = playp->palette();
    palette.setBrush(QPalette::Window, QBrush(Pictures::panelBackground(30)));
    playp->setPalette(palette);

    auto* row = new QHBoxLayout(playp);
    row->setContentsMargins(6, 2, 6, 2);
    row->setSpacing(3);

    prev_b = pictureButton(playp, "prev_b", Pictures::previous(), "播放当前收藏夹上一首");
    play_b = pictureButton(playp, "play_b", Pictures::play(), "播放");
    pause_b = pictureButton(playp, "pause_b", Pictures::pause(), "暂停");
    stop_b = pictureButton(playp, "stop_b", Pictures::stop(), "停止");
    next_b = pictureButton(playp, "next_b", Pictures::next(), "播放当前收藏夹下一首");
    for (QToolButton* button : {prev_b, play_b, pause_b, stop_b, next_b}) {
        row->addWidget(button);
    }
    row->addSpacing(6);

    zhuangtai = label(playp, "zhuangtai", "播放状态");
    zhuangtai->setFixedWidth(54);
    row->addWidget(zhuangtai);

    qumuxinxi = label(playp, "qumuxinxi", "曲目信息...");
    qumuxinxi->setTextFormat(Qt::PlainText);
    qumuxinxi->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    qumuxinxi->setMinimumWidth(90);
    row->addWidget(qumuxinxi, 4);

    yi = label(playp, "yi", "00:00");
    yi->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    yi->setFixedWidth(36);
    row->addWidget(yi);

    jindu = named(new QSlider(Qt::Horizontal, playp), "jindu");
    jindu->setRange(0, 255);
    jindu->setFocusPolicy(Qt::NoFocus);
    jindu->setMinimumWidth(80);
    row->addWidget(jindu, 5);

    zong = label(playp, "zong", "00:00");
    zong->setFixedWidth(36);
    row->addWidget(zong);
    row->addSpacing(4);

    mute_b = pictureButton(playp, "mute_b", muteIcons_[0], "静音");
    row->addWidget(mute_b);
    vol = named(new QSlider(Qt::Horizontal, playp), "vol");
    vol->setRange(0, 255);
    vol->setFixedWidth(72);
    vol->setFocusPolicy(Qt::NoFocus);
    row->addWidget(vol);

    xunhuan_b = pictureButton(playp, "xunhuan_b", loopIcons_[0], "循环当前收藏夹");
    row->addWidget(xunhuan_b);

    geci_button = named(new QToolButton(playp), "geci_button");
    geci_button->setText("显示Mini歌词秀");
    geci_button->setAutoRaise(true);
    geci_button->setFocusPolicy(Qt::NoFocus);
    geci_button->setCursor(Qt::PointingHandCursor);
    row->addWidget(geci_button);
}

void MainWindowUi::setupStatusBar(QMainWindow* window) {
    ms_main_sb = named(new QStatusBar(window), "ms_main_sb");
    ms_main_sb->setFixedHeight(19);
    sp0 = label(ms_main_sb, "sp0", "用户统计信息");
    sp0->setFixedWidth(190);
    sp1 = label(ms_main_sb, "sp1", "用户名");
    sp1->setFixedWidth(120);
    sp2 = label(ms_main_sb, "sp2", "循环状态");
    sp2->setFixedWidth(120);
    for (QLabel* pane : {sp0, sp1, sp2}) {
        pane->setIndent(3);
        pane->setTextFormat(Qt::PlainText);
        ms_main_sb->addWidget(pane);
    }
    sp3 = named(new Marquee(ms_main_sb), "sp3");
    sp3->setText("传情信息台");
    sp3->setToolTip("此信息可在综合服务->传情信息台里发表(点击停止/滚动)");
    sp3->setScrollDelay(30);
    ms_main_sb->addWidget(sp3, 1);
    window->setStatusBar(ms_main_sb);
}

void MainWindowUi::setupTray(QMainWindow* window) {
    system_pm = named(new QMenu(window), "system_pm");
    showmain = action(window, "showmain", "显示Lyrafon");
    tray_play = action(window, "tray_play", "播　放");
    tray_pause = action(window, "tray_pause", "暂　停");
    tray_stop = action(window, "tray_stop", "停　止");
    tray_next = action(window, "tray_next", "下一首");
    tray_prev = action(window, "tray_prev", "上一首");
    abouta = action(window, "abouta", "关于本软件");
    bbs = action(window, "bbs", "互动交流论坛");
    website = action(window, "website", "Lyrafon主页");
    exittonebrook = action(window, "exittonebrook", "退出");
    QFont bold = showmain->font();
    bold.setBold(true);
    showmain->setFont(bold);
    system_pm->addAction(showmain);
    system_pm->addSeparator();
    system_pm->addActions({tray_play, tray_pause, tray_stop, tray_next, tray_prev});
    system_pm->addSeparator();
    system_pm->addActions({abouta, bbs, website});
    system_pm->addSeparator();
    system_pm->addAction(exittonebrook);

    tray = named(new QSystemTrayIcon(window), "tray");
    tray->setIcon(QIcon(":/icons/lyrafon.png"));
    tray->setToolTip("欢迎使用Lyrafon!");
    tray->setContextMenu(system_pm);
}

}  // namespace tb::gui
