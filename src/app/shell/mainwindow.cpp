#include "app/shell/mainwindow.h"

#include "app/catalogue/catalogueview.h"
#include "app/config/logindialog.h"
#include "app/favourites/favouritesview.h"
#include "app/playback/transportview.h"
#include "app/shell/marquee.h"
#include "core/catalogue/catalogue.h"
#include "core/config/configkeys.h"
#include "core/config/values.h"
#include "core/favourites/favouritesstore.h"
#include "core/lyrics/lyrics.h"
#include "core/playback/playback.h"
#include "core/playback/transport.h"
#include "core/ports/mediaplayer.h"
#include "core/ports/prompts.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QSessionManager>
#include <QStackedWidget>
#include <QSystemTrayIcon>
#include <QTextBrowser>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

namespace tb::gui {
namespace {

const QString kConfigError = QStringLiteral("读取系统配置文件出错，请重新安装！");
const QString kConfigCaption = QStringLiteral("系统配置初始化");

QString withSlash(QString url) {
    if (!url.isEmpty() && !url.endsWith(u'/'))
        url += u'/';
    return url;
}

}  // namespace

MainWindow::MainWindow(const QString& appDir, MainWindowPorts ports, QWidget* parent)
    : QMainWindow(parent),
      appDir_(appDir),
      player_(ports.player),
      prompts_(*ports.prompts),
      skins_(std::filesystem::path((appDir + QStringLiteral("skins")).toStdString())) {
    setObjectName(QStringLiteral("Lyrafon"));
    setWindowTitle(QStringLiteral("Lyrafon"));
    ui_.setupUi(this);

    setMinimumSize(796, 595);
    resize(796, 595);

    ui_.list_page->setCurrentWidget(ui_.mts9);

    state_.playedRows.clear();
    if (player_)
        player_->setLoop(false);

    ui_.ad_web->setSource(QUrl::fromLocalFile(appDir_ + QStringLiteral("load_top.vsh")),
                          QTextDocument::HtmlResource);

    if (!loadConfiguration()) {
        prompts_.message(kConfigError, kConfigCaption, ports::Prompts::Icon::Warning,
                         ports::Prompts::Buttons::Ok);
        emit endProgramRequested();
        return;
    }
    buildSkinsMenu();

    links_ = std::make_unique<shell::WebLinks>(ports.desktop, state_);
    catalogue_ = std::make_unique<catalogue::Catalogue>(*ports.http.catalogue, *ports.workers, [this] {
        return catalogue::FetchInputs{ui_.q->text(), ui_.q_by->currentIndex(), pageSize()};
    });
    catalogue_->setServiceBase(state_.serviceBase);
    playback_ = std::make_unique<playback::Playback>(player_, *ports.http.reports, *ports.workers);
    playback_->setBases(state_.serviceBase, state_.fileBase);
    catalogueView_ = std::make_unique<CatalogueView>(ui_, *catalogue_, *playback_, *links_,
                                                     [this](int code) { notices_.raise(code); });
    // The menus and the tray's web items.
    const std::pair<QAction*, int> pages[] = {{ui_.website, 0}, {ui_.bbs, 1},  {ui_.MP31, 1},
                                              {ui_.helpb, 2},   {ui_.N15, 15}, {ui_.N57, 19}};
    for (const auto& [item, code] : pages)
        connect(item, &QAction::triggered, this, [this, code = code] { links_->open(code); });
    connect(playback_.get(), &playback::Playback::nowPlayingChanged, this, [this](const QString& text) {
        ui_.qumuxinxi->setText(text);
        ui_.qumuxinxi->setToolTip(text);
    });
    lyrics_ = std::make_unique<lyrics::Lyrics>(
        *ports.http.lyrics, *ports.workers,
        [this] {
            const playback::CurrentItem& item = playback_->current();
            return lyrics::LyricInputs{item.kind, item.songId, item.nowPlaying, item.url,
                                       player_ ? player_->url() : QString()};
        },
        [this] {
            auto* login = qobject_cast<LoginDialog*>(loginDialog_.data());
            return login ? login->downloadDir() : QString();
        });
    lyrics_->setBases(state_.siteBase, state_.fileBase);
    lyrics_->reset(state_.siteAddress);
    connect(playback_.get(), &playback::Playback::lyricPreparationRequested, lyrics_.get(),
            &lyrics::Lyrics::prepare);

    favourites_ = std::make_unique<favourites::FavouritesStore>(std::filesystem::path(appDir_.toStdString()),
                                                                config_, state_);
    favouritesView_ = std::make_unique<FavouritesView>(ui_, *favourites_, *playback_, catalogue_->state());
    transport_ = std::make_unique<playback::Transport>(player_, ports.volume, *playback_, favourites_->rows(),
                                                       config_, state_);
    transport_->setSongLists({catalogue_->list(catalogue::SearchResults),
                              catalogue_->list(catalogue::NewSongs), catalogue_->list(catalogue::Recommended),
                              catalogue_->list(catalogue::Charts)});
    transportView_ = std::make_unique<TransportView>(ui_, *transport_);
    // The play mode stored in Loop, applied without saving.
    transport_->applyStartMode();

    state_.lyricStyleNames = config_.read(config::LyricStyles, QStringLiteral("Lrcstyle"));
    state_.transferIdle = true;
    state_.remoteFound = false;

    ui_.tray->show();
    connect(ui_.tray, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason r) { trayActivated(int(r)); });
    connect(ui_.showmain, &QAction::triggered, this, &MainWindow::showFromTray);
    connect(ui_.exittonebrook, &QAction::triggered, this, &MainWindow::endProgramRequested);
    connect(ui_.N27, &QAction::triggered, ui_.exittonebrook, &QAction::trigger);
    connect(ui_.sp3, &Marquee::clicked, this,
            [this] { ui_.sp3->setScrollDelay(ui_.sp3->scrollDelay() == 30 ? 0 : 30); });
    connect(qApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager&) { sessionEnding(); });
    created_ = true;
}

MainWindow::~MainWindow() = default;

QString MainWindow::pageSize() const {
    // The dialog's choice counts from the moment it is made; Config.xml only until then.
    if (auto* login = qobject_cast<LoginDialog*>(loginDialog_.data()); login && login->nc)
        return login->nc->currentText();
    return QString::number(config::songsPerPage(config_.read(config::General, QStringLiteral("N"))));
}
bool MainWindow::loadConfiguration() {
    if (!config_.load(std::filesystem::path((appDir_ + QStringLiteral("Config.xml")).toStdString())))
        return false;
    const auto skin = skins_.startupStep(config_);
    skinName_ = skin.skinName;
    look_.style = skin.lyricStyle;
    if (skin.normal)
        look_.normal = *skin.normal;
    if (skin.current)
        look_.current = *skin.current;
    applySkin(skinName_);
    state_.currentList = config_.read(config::Favourites, QStringLiteral("Index"));

    // The hosts are settings of Config.xml, so the base addresses follow its load.
    state_.siteBase = withSlash(config_.read(config::General, QStringLiteral("SiteBase")));
    state_.fileBase = withSlash(config_.read(config::General, QStringLiteral("FileBase")));
    state_.serviceBase = state_.siteBase + QStringLiteral("tonebrook3.0/");
    state_.siteAddress = config_.read(config::General, QStringLiteral("SiteAddress"));
    return true;
}

void MainWindow::applySkin(const QString& name) {
    if (const auto sheet = skins_.styleSheet(name))
        qApp->setStyleSheet(*sheet);
}

void MainWindow::buildSkinsMenu() {
    skinGroup_ = new QActionGroup(this);
    skinGroup_->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    for (const QString& name : skins_.names()) {
        QAction* item = ui_.skin_menu->addAction(name);
        item->setCheckable(true);
        item->setChecked(name == skinName_);
        skinGroup_->addAction(item);
        connect(item, &QAction::triggered, this, [this, name] { chooseSkin(name); });
    }
}

void MainWindow::chooseSkin(const QString& name) {
    for (QAction* item : skinGroup_->actions())
        item->setChecked(item->text() == name);
    skinName_ = name;
    applySkin(name);
    skins_.choose(config_, name, look_);
    emit skinChosen();
}

void MainWindow::showAtStart() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QSize size = screen ? screen->size() : QSize();
    if (size == QSize(800, 600)) {
        showMaximized();
        return;
    }
    if (screen)
        move(screen->availableGeometry().center() - rect().center());
    show();
}

void MainWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (shownOnce_)
        return;
    shownOnce_ = true;
    // Queued, so the window is on screen before anything modal opens over it.
    QTimer::singleShot(0, this, &MainWindow::firstShown);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (state_.sessionEnding) {
        event->accept();
        return;
    }
    event->ignore();
    hideToTray();
}

void MainWindow::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange || !isMinimized())
        return;
    ui_.list_page->setFocus();
    if (QSystemTrayIcon::isSystemTrayAvailable() && ui_.tray->isVisible())
        QTimer::singleShot(0, this, &QWidget::hide);
}

void MainWindow::hideToTray() {
    if (QSystemTrayIcon::isSystemTrayAvailable() && ui_.tray->isVisible())
        hide();
    else
        showMinimized();
}

void MainWindow::showFromTray() {
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

void MainWindow::activate() {
    showFromTray();
    if (player_ && player_->mute())
        toggleMute();
}

void MainWindow::toggleMute() {
    if (transport_)
        transport_->toggleMute();
}

void MainWindow::trayActivated(int reason) {
    if (reason != QSystemTrayIcon::DoubleClick)
        return;
    if (loginDialog_ && loginDialog_->isVisible())
        return;
    if (isVisible() && !isMinimized())
        hideToTray();
    else
        showFromTray();
}

void MainWindow::sessionEnding() {
    state_.sessionEnding = true;
    if (close())
        emit endProgramRequested();
}

}  // namespace tb::gui
