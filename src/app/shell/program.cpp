/*
 * Builds, wires and owns the whole client: configuration, core services, the main window and its
 * views, the secondary windows and the session-bus player service. start() runs create(), which
 * loads Config.xml and then builds in a set order (main window, core, views with downloads,
 * windows with banner and download wiring, favourite commands, bus service), then shows the main
 * window. The login dialog opens on its first show. ended_, set once by endProgram, is checked by
 * each step and by late callbacks, so nothing new is started once the program is ending. Several
 * steps use what earlier steps made, so their order cannot be swapped.
 */
#include "app/shell/program.h"

#include "app/a11y/menuvoice.h"

#include "app/catalogue/cataloguepages.h"
#include "app/catalogue/catalogueview.h"
#include "app/catalogue/loadingpanel.h"
#include "app/catalogue/searchpage.h"
#include "app/config/logindialog.h"
#include "app/downloads/downloadsfeature.h"
#include "app/downloads/downloadspage.h"
#include "app/downloads/downloadsview.h"
#include "app/favourites/favouritesfeature.h"
#include "app/favourites/favouritespage.h"
#include "app/favourites/favouritesview.h"
#include "app/lyrics/minilyricswindow.h"
#include "app/mpris/mprisservice.h"
#include "app/playback/playpanel.h"
#include "app/playback/transportview.h"
#include "app/shell/aboutbox.h"
#include "app/shell/bannerpictures.h"
#include "app/shell/bosskey.h"
#include "app/shell/mainwindow.h"
#include "app/shell/noticeview.h"
#include "app/shell/skinswitch.h"
#include "app/update/updatefeature.h"
#include "app/widgets/elidedlabel.h"
#include "app/widgets/marquee.h"
#include "base/versionrecord.h"
#include "core/catalogue/catalogue.h"
#include "core/catalogue/cataloguelistmodel.h"
#include "core/catalogue/section.h"
#include "core/config/configkeys.h"
#include "core/config/connectiontest.h"
#include "core/config/login.h"
#include "core/config/presence.h"
#include "core/config/proxy.h"
#include "core/config/values.h"
#include "core/downloads/downloads.h"
#include "core/downloads/tallycheck.h"
#include "core/downloads/taskdata.h"
#include "core/downloads/transfertexts.h"
#include "core/favourites/favouritesstore.h"
#include "core/lyrics/lyrics.h"
#include "core/playback/playback.h"
#include "core/playback/transport.h"
#include "core/ports/desktop.h"
#include "core/ports/hotkey.h"
#include "core/ports/httpclient.h"
#include "core/ports/mediaplayer.h"
#include "core/ports/prompts.h"
#include "core/ports/secretstore.h"
#include "core/ports/sounds.h"
#include "core/ports/volume.h"
#include "core/shell/banner.h"
#include "core/shell/httpclients.h"
#include "core/shell/weblinks.h"
#include "core/update/updatecheck.h"
// Keeping songs.
#include "core/favourites/favouritecommands.h"
#include "core/favourites/localimport.h"
#include "core/ports/tagreader.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTreeView>
#include <QUrl>

#include <algorithm>
#include <memory>
#include <utility>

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

// appDir is joined straight to file names here and below ("skins", "Config.xml", "download.list"),
// so it must end with a separator.
Program::Program(const QString& appDir, ProgramPorts ports)
    : appDir_(appDir),
      ports_(std::move(ports)),
      skins_(std::filesystem::path((appDir + QStringLiteral("skins")).toStdString())) {}

Program::~Program() {
    // The members go in the reverse of their making: windows and views before the core
    // they show, the core before the ports.
    endProgram();
}

bool Program::start() {
    // Short-circuits: if create() fails, the window is never shown.
    return create() && showFirstWindow();
}

bool Program::showFirstWindow() {
    // Connected before showAtStart, so that the firstShown fired while the window shows reaches
    // showLogin.
    connect(main_.get(), &MainWindow::firstShown, this, &Program::showLogin);
    main_->showAtStart();
    // False when something during the first show, such as the login dialog, ended the program.
    return !ended_;
}

bool Program::create() {
    if (!loadConfiguration()) {
        ports_.prompts->message(kConfigError, kConfigCaption, ports::Prompts::Icon::Warning,
                                ports::Prompts::Buttons::Ok);
        // Exits the event loop, so the caller gets false and the window is never created.
        endProgram();
        return false;
    }
    // The player port may be absent. Every use below checks it first.
    if (ports_.player)
        ports_.player->setLoop(false);
    // The main window must exist before createCore, whose catalogue pages take it as their parent.
    main_ = std::make_unique<MainWindow>(appDir_, skins_.names(), skin_.name());
    menuVoice_ = std::make_unique<a11y::MenuVoice>(main_->announcer());
    connect(main_.get(), &MainWindow::endProgramRequested, this, &Program::endProgram);
    createCore();
    createViews();
    createWindows();
    createFavouriteCommands();
    createMpris();
    // One of the steps above may already have ended the program.
    return !ended_;
}

bool Program::loadConfiguration() {
    if (!config_.load(std::filesystem::path((appDir_ + QStringLiteral("Config.xml")).toStdString())))
        return false;
    // The skin is started only once the configuration it reads from has loaded.
    skin_.start();

    // The hosts are settings of Config.xml, so the base addresses follow its load.
    hosts_.siteBase = withSlash(config_.read(config::Key::SiteBase));
    hosts_.fileBase = withSlash(config_.read(config::Key::FileBase));
    // The service base is a fixed subfolder under the site base, so it inherits withSlash's
    // trailing "/".
    hosts_.serviceBase = hosts_.siteBase + QStringLiteral("tonebrook3.0/");
    hosts_.siteAddress = config_.read(config::Key::SiteAddress);
    // Until the login dialog's choice, a fetch asks for the stored page size.
    settings_.setPageSize(QString::number(config::songsPerPage(config_.read(config::Key::SongsPerPage))));
    return true;
}

void Program::createCore() {
    // Only borrowed pointers. ports_ keeps ownership of every client.
    shell::HttpClients http;
    http.catalogue = ports_.catalogueHttp.get();
    http.reports = ports_.reportHttp.get();
    http.login = ports_.loginHttp.get();
    http.lyrics = ports_.lyricHttp.get();
    http.onlineInfo = ports_.onlineInfoHttp.get();
    http.downloads = ports_.downloadHttp.get();
    http.tallies = ports_.tallyHttp.get();
    http.updates = ports_.updateHttp.get();

    // The catalogue's widgets come first: a fetch reads the search field.
    pages_ = std::make_unique<CataloguePages>(main_.get());
    links_ = std::make_unique<shell::WebLinks>(ports_.desktop.get(), hosts_, user_);
    banner_ = std::make_unique<shell::Banner>(ports_.makeClient, workers_, hosts_);
    // The lambda reads the search box and search field at each fetch, not at construction, so a
    // fetch always uses what is typed now.
    catalogue_ = std::make_unique<catalogue::Catalogue>(*http.catalogue, workers_, [this] {
        const SearchPage& search = *pages_->searchPage;
        return catalogue::FetchInputs{search.searchBox->text(), search.searchField->currentIndex(),
                                      settings_.pageSize()};
    });
    catalogue_->setServiceBase(hosts_.serviceBase);
    playback_ = std::make_unique<playback::Playback>(ports_.player.get(), *http.reports, workers_);
    playback_->setBases(hosts_.serviceBase, hosts_.fileBase);
    lyrics_ = std::make_unique<lyrics::Lyrics>(
        *http.lyrics, workers_,
        [this] {
            // Evaluated when lyrics are wanted, so it describes whatever is playing at that
            // moment.
            const playback::CurrentItem& item = playback_->current();
            // The addresses are bytes; a local song's is a path in the file system's encoding.
            return lyrics::LyricInputs{item.kind, item.songId, item.nowPlaying, QFile::decodeName(item.url),
                                       ports_.player ? QFile::decodeName(ports_.player->url()) : QString()};
        },
        [this] { return settings_.downloadDir(); });
    lyrics_->setBases(hosts_.siteBase, hosts_.fileBase);
    lyrics_->reset(hosts_.siteAddress);
    connect(playback_.get(), &playback::Playback::lyricPreparationRequested, lyrics_.get(),
            &lyrics::Lyrics::prepare);
    favourites_ =
        std::make_unique<favourites::FavouritesStore>(std::filesystem::path(appDir_.toStdString()), config_);
    favourites_->setCurrentList(config_.read(config::Key::CurrentList));
    // Transport plays through the favourites' rows and the four catalogue lists handed over next.
    transport_ = std::make_unique<playback::Transport>(ports_.player.get(), ports_.volume.get(), *playback_,
                                                       favourites_->rows(), config_);
    transport_->setSongLists({catalogue_->list(catalogue::SearchResults),
                              catalogue_->list(catalogue::NewSongs), catalogue_->list(catalogue::Recommended),
                              catalogue_->list(catalogue::Charts)});

    // Presence is made before the account, because Login takes it.
    presence_ = std::make_unique<config::Presence>(ports_.makeClient, workers_, user_);
    presence_->setServiceBase(hosts_.serviceBase);
    account_ = std::make_unique<config::Login>(*ports_.loginHttp, workers_, notices_, config_,
                                               *ports_.secrets, user_, *presence_);
    account_->setServiceBase(hosts_.serviceBase);
    proxy_ = std::make_unique<config::ProxySettings>(http.all(), ports_.player.get());
    connectionTest_ = std::make_unique<config::ConnectionTest>(*ports_.loginHttp, workers_, notices_);
    connectionTest_->setServiceBase(hosts_.serviceBase);
    updates_ = std::make_unique<UpdateFeature>(
        http.updates, workers_, notices_, hosts_,
        UpdatePolicy{ports_.selfUpdating, ports_.announcesUpdates,
                     ports_.programDir.isEmpty() ? appDir_ : ports_.programDir});
}

void Program::createViews() {
    MainWindow& main = *main_;
    // The pages in the order of their form names, mts1 to mts9.
    auto* downloads = new DownloadsPage(&main);
    auto* favourites = new FavouritesPage(&main);
    downloadsPage_ = downloads;
    favouritesPage_ = favourites;
    // The order fixes the stack indexes 0 to 8, matching the form names mts1 to mts9.
    for (QWidget* page : std::initializer_list<QWidget*>{pages_->searchResults, pages_->newSongs, downloads,
                                                         pages_->recommended, pages_->charts, pages_->radio,
                                                         favourites, pages_->magazines, pages_->searchPage})
        main.addPage(page);
    // The search page is the one in front at start.
    main.showPage(pages_->searchPage);
    main.placeLoadingPanel(pages_->loading);
    main.placeStatusLine(pages_->statusLine);
    playPanel_ = new PlayPanel(&main);
    // Placed last, so its Tab chain follows on from the section buttons.
    main.placePlayPanel(playPanel_);

    catalogueView_ = std::make_unique<CatalogueView>(*pages_, *catalogue_, *playback_, *links_,
                                                     [this](shell::Notice code) { notices_.raise(code); });
    connect(catalogueView_.get(), &CatalogueView::pageRequested, &main, &MainWindow::showPage);
    favouritesView_ =
        std::make_unique<FavouritesView>(*favourites, *favourites_, *playback_, catalogue_->state());
    connect(favouritesView_.get(), &FavouritesView::pageRequested, &main, &MainWindow::showPage);
    // The same text goes to the status line and, through the next connection, to the screen
    // reader.
    connect(favouritesView_.get(), &FavouritesView::statusText, pages_->statusLine, &QLabel::setText);
    // The count of the list it names is how a screen reader user hears a song was added.
    connect(favouritesView_.get(), &FavouritesView::statusText, &main, &MainWindow::announce);
    transportView_ = std::make_unique<TransportView>(*playPanel_, *transport_);
    connect(transportView_.get(), &TransportView::modeStatusChanged, &main, &MainWindow::showModeStatus);
    connect(transportView_.get(), &TransportView::trayHintChanged, &main, &MainWindow::setTrayHint);
    connect(transportView_.get(), &TransportView::announced, &main, &MainWindow::announce);
    connect(&main, &MainWindow::nowPlayingAsked, this, [this] {
        // Example: a state of "播放中", a title of "X" and a broadcast of "Y" are said as "播放中：X。Y".
        main_->announce(playPanel_->playState->text() + QStringLiteral("：") +
                        playPanel_->nowPlaying->text() + QStringLiteral("。") +
                        main_->ui().broadcastPane->text());
    });
    // Shows the stored mode before applyStartMode sets the transport to it.
    main.showModeStatus(transport_->modeStatus());
    // The play mode stored in Loop, applied without saving.
    transport_->applyStartMode();
    connect(playback_.get(), &playback::Playback::nowPlayingChanged, playPanel_, &PlayPanel::showNowPlaying);

    connect(&main, &MainWindow::sectionRequested, this, &Program::openSection);
    connect(&main, &MainWindow::servicesMenuRequested, catalogueView_.get(),
            &CatalogueView::openServicesMenu);
    connect(&main, &MainWindow::webPageRequested, this, [this](shell::LinkCode code) { links_->open(code); });
    connect(&main, &MainWindow::aboutRequested, this, &Program::showAbout);
    connect(&main, &MainWindow::skinChosen, this, &Program::chooseSkin);
    using playback::Transport;
    connect(&main, &MainWindow::playRequested, transport_.get(), &Transport::play);
    connect(&main, &MainWindow::pauseRequested, transport_.get(), &Transport::pause);
    connect(&main, &MainWindow::stopRequested, transport_.get(), &Transport::stop);
    connect(&main, &MainWindow::nextRequested, transport_.get(), &Transport::next);
    connect(&main, &MainWindow::previousRequested, transport_.get(), &Transport::previous);
    connect(presence_.get(), &config::Presence::received, &main, &MainWindow::showPresence);
    connect(account_.get(), &config::Login::userNameChanged, &main, &MainWindow::showUserName);
    // Must follow the page and view setup above: the downloads feature takes catalogueView_,
    // favouritesPage_ and downloadsPage_.
    createDownloads();
}

bool Program::eventFilter(QObject* watched, QEvent* event) {
    // Only Show and Hide of the two windows count. Example: the main window hides while the lyrics
    // window shows, so the views still count as shown; once both are hidden, the timer stops. The
    // event is always passed on, never consumed.
    const QEvent::Type type = event->type();
    // Events can arrive while either object is missing.
    if ((type == QEvent::Show || type == QEvent::Hide) && transport_ && lyricsWindow_) {
        QWidget* main = mainWindow();
        QWidget* lyrics = lyricsWindow_.get();
        if (watched == main || watched == lyrics) {
            QWidget* other = watched == main ? lyrics : main;
            transport_->setViewsShown(type == QEvent::Show || (other && other->isVisible()));
        }
    }
    return QObject::eventFilter(watched, event);
}

void Program::createWindows() {
    // Created before the notice view, which takes this window to close it before some boxes.
    lyricsWindow_ = std::make_unique<MiniLyricsWindow>(
        MiniLyricsParts{lyrics_.get(), &config_, &look_, ports_.prompts.get(), ports_.desktop.get(),
                        config_.read(config::Key::LyricScheme)});
    connect(transport_.get(), &playback::Transport::lyricStep, lyricsWindow_.get(), &MiniLyricsWindow::step);
    // The position timer sleeps while neither window shows what it moves.
    mainWindow()->installEventFilter(this);
    lyricsWindow_->installEventFilter(this);
    connect(lyricsWindow_.get(), &MiniLyricsWindow::lyricsShownChanged, transport_.get(),
            &playback::Transport::setLyricsShown);
    connect(lyricsWindow_.get(), &MiniLyricsWindow::closed, transportView_.get(),
            &TransportView::lyricsWindowClosed);
    connect(playback_.get(), &playback::Playback::nowPlayingChanged, lyricsWindow_.get(),
            [this](const QString& title) {
                // The title is cut to the same length the play panel's now-playing text allows.
                lyricsWindow_->setWindowTitle(title.left(PlayPanel::kMaxNowPlayingChars));
            });
    connect(transportView_.get(), &TransportView::miniLyricsRequested, lyricsWindow_.get(),
            [this](bool show) {
                if (!show) {
                    lyricsWindow_->close();
                    return;
                }
                // Centred only when it opens, so a window that is already showing is not moved.
                if (!lyricsWindow_->isVisible())
                    lyricsWindow_->centreOver(*main_);
                lyricsWindow_->show();
            });

    noticeView_ = std::make_unique<NoticeView>(notices_, *ports_.prompts, *ports_.sounds, *ports_.desktop,
                                               appDir_, lyricsWindow_.get());
    connect(noticeView_.get(), &NoticeView::endProgramRequested, this, &Program::endProgram);
    connect(noticeView_.get(), &NoticeView::popupShown, main_.get(), &MainWindow::announce);
    connect(noticeView_.get(), &NoticeView::openWebPageRequested, this,
            [this](shell::LinkCode code) { links_->open(code); });
    connect(noticeView_.get(), &NoticeView::updateCheckRequested, this, [this] {
        // The update check is skipped if the program ended before the login popup's follow-up
        // arrived.
        if (!ended_)
            updates_->checkAfterLogin();
    });

    LoginDialogParts parts;
    parts.config = &config_;
    parts.settings = &settings_;
    parts.account = &user_;
    parts.hosts = &hosts_;
    parts.player = ports_.player.get();
    parts.prompts = ports_.prompts.get();
    parts.secrets = ports_.secrets.get();
    parts.hotKey = ports_.hotKey.get();
    parts.login = account_.get();
    parts.proxy = proxy_.get();
    parts.connectionTest = connectionTest_.get();
    parts.lowestPlayerMajor = ports_.lowestPlayerMajor;
    // Parented to the main window, which setWindowModality(WindowModal) in showLogin relies on.
    login_ = std::make_unique<LoginDialog>(appDir_, parts, main_.get());
    connect(login_.get(), &LoginDialog::endProgramRequested, this, &Program::endProgram);
    connect(login_.get(), &LoginDialog::openWebPageRequested, this,
            [this](shell::LinkCode code) { links_->open(code); });
    connect(login_.get(), &LoginDialog::favouriteNamesRequested, favouritesView_.get(),
            &FavouritesView::collectNames);
    // Read on a worker: a long list must not hold the window at login.
    connect(login_.get(), &LoginDialog::currentListRequested, this,
            [this] { favourites_->loadInBackground(playback_->current().entry, workers_); });
    connect(login_.get(), &LoginDialog::loggedIn, this, [this] { openSection(catalogue::NewSongs); });
    wireBanner();
    main_->setLoginDialog(login_.get());

    // Needs the main, lyrics and login windows, so it comes after all three exist.
    bossKey_ = std::make_unique<BossKey>(*main_, *lyricsWindow_, *login_, ports_.player.get(), *transport_);
    connect(login_.get(), &LoginDialog::bossKeyPressed, bossKey_.get(), &BossKey::press);

    // The version of the program file on disk, so an installed update shows at the next start.
    const std::string version = base::VersionRecord::readVersion(
        QFile::encodeName(QCoreApplication::applicationFilePath()).toStdString());
    about_ = std::make_unique<AboutBox>(hosts_.siteAddress, QString::fromStdString(version), main_.get());
    connect(about_.get(), &AboutBox::webPageRequested, this,
            [this](shell::LinkCode code) { links_->open(code); });
    // Last, since it connects signals of login_ and noticeView_, both made above.
    wireDownloads();
}

// Keeping songs.
void Program::createFavouriteCommands() {
    FavouritesParts parts;
    parts.store = favourites_.get();
    parts.prompts = ports_.prompts.get();
    parts.desktop = ports_.desktop.get();
    parts.tags = ports_.tags.get();
    parts.workers = &workers_;
    parts.playback = playback_.get();
    parts.links = links_.get();
    FavouritesView* view = favouritesView_.get();
    keeping_ = std::make_unique<FavouritesFeature>(parts, *view);
    // The catalogue view gets the store and the commands, so list items can be added to
    // favourites.
    catalogueView_->setFavourites(favourites_.get(), &keeping_->commands());
    connect(keeping_.get(), &FavouritesFeature::lyricsWindowCloseRequested, this, &Program::closeMiniLyrics);
    connect(view, &FavouritesView::singerSearchRequested, catalogueView_.get(), &CatalogueView::searchSinger);
    connect(view, &FavouritesView::albumSearchRequested, catalogueView_.get(), &CatalogueView::searchAlbum);

    // The downloads meet the favourites: finished songs into a list, and "直接下载" from the
    // song lists and the favourites runs the credit check.
    connect(&downloads_->view(), &DownloadsView::addToFavouritesRequested, &keeping_->commands(),
            &favourites::FavouriteCommands::addDownloadedSongs);
    connect(catalogueView_.get(), &CatalogueView::directDownloadRequested, this,
            &Program::startDirectDownload);
    connect(view, &FavouritesView::directDownloadRequested, this, &Program::startDirectDownload);
}

void Program::closeMiniLyrics() {
    // The mini lyrics window stays on top and would cover the boxes and pickers.
    if (lyricsWindow_ && lyricsWindow_->isVisible())
        lyricsWindow_->close();
}

void Program::openSection(int section) {
    // Four sections have their own handlers. Every other number goes to the catalogue view.
    switch (section) {
    case catalogue::SearchResults: catalogueView_->openSearchResults(); break;
    case catalogue::GuideByLetter: catalogueView_->openSearchPage(); break;
    case catalogue::Favourites: favouritesView_->showSection(); break;
    case catalogue::Downloads: showDownloads(); break;
    default: catalogueView_->openSection(section); break;
    }
}

void Program::wireBanner() {
    BannerView* view = main_->ui().banner;
    connect(login_.get(), &LoginDialog::bannerRequested, banner_.get(), &shell::Banner::fetch);
    connect(banner_.get(), &shell::Banner::pageReady, view,
            [view](const QString& html, const QString& url) { view->showPage(html, QUrl(url)); });
    connect(banner_.get(), &shell::Banner::failed, view, &BannerView::showLocalPage);
    bannerPictures_ = std::make_unique<BannerPictures>(*view, workers_);
    connect(banner_.get(), &shell::Banner::pictureReady, bannerPictures_.get(), &BannerPictures::decode);
    connect(view, &BannerView::linkClicked, this, [this](const QUrl& url) {
        // Without a desktop port, a banner link click does nothing.
        if (ports_.desktop)
            ports_.desktop->openAddress(url.toString());
    });
}

void Program::chooseSkin(const QString& name) {
    // When the choice fails, the menu's check mark goes back to the skin still in force.
    if (!skin_.choose(name)) {
        main_->checkSkin(skin_.name());
        return;
    }
    // The mini lyrics window marks its colour scheme again, and shows the new colours.
    lyricsWindow_->showSchemeCheck();
    lyricsWindow_->redraw();
}

void Program::showLogin() {
    // Shown only while nobody is logged in and the program has not ended.
    if (ended_ || !user_.userName.isEmpty())
        return;
    // Modal over the main window, which waits behind it; the tray icon is a window of its
    // own that an application-wide modality would block, menu and all.
    login_->setWindowModality(Qt::WindowModal);
    login_->show();
    login_->raise();
    login_->activateWindow();
}

void Program::showAbout() {
    closeMiniLyrics();
    if (!about_->isVisible())
        about_->exec();
}

void Program::activate() {
    if (ended_ || !main_)
        return;
    main_->showFromTray();
    // Bringing the window back also lifts the mute if the player is muted.
    if (ports_.player && ports_.player->mute())
        transport_->toggleMute();
}

void Program::endProgram() {
    if (ended_)
        return;
    // Set first, so re-entrant calls and queued callbacks see the program as ended.
    ended_ = true;
    if (downloads_)
        downloads_->endWaitCursor();
    // Clients see the player leave the bus before it stops answering.
    mpris_.reset();
    // The workers stop before the player goes, so no background job finishes into a missing
    // player.
    workers_.shutdown();
    // The player goes first: nothing may drive it while the windows wind down.
    ports_.player.reset();
    // exit() only tells the event loop to return. programEnded is emitted right after, before that
    // loop ends.
    QCoreApplication::exit(0);
    emit programEnded();
}

}  // namespace tb::gui

namespace tb::gui {

void Program::createDownloads() {
    DownloadsParts parts;
    parts.transfers = ports_.downloadHttp.get();
    parts.tallies = ports_.tallyHttp.get();
    parts.prompts = ports_.prompts.get();
    parts.desktop = ports_.desktop.get();
    parts.workers = &workers_;
    parts.notices = &notices_;
    parts.links = links_.get();
    parts.hosts = &hosts_;
    parts.user = &user_;
    parts.settings = &settings_;
    // The download list file lives in the program directory.
    parts.listFile = appDir_ + QStringLiteral("download.list");
    downloads_ = std::make_unique<DownloadsFeature>(
        parts, SongSources{catalogue_.get(), pages_.get(), favourites_.get(), favouritesPage_},
        *downloadsPage_, *main_, *pages_->statusLine);
    connect(catalogueView_.get(), &CatalogueView::downloadsRequested, this, &Program::showDownloads);
}

void Program::wireDownloads() {
    connect(&downloads_->view(), &DownloadsView::messageDue, this, &Program::closeMiniLyrics);
    connect(login_.get(), &LoginDialog::downloadListRequested, &downloads_->downloads(),
            &downloads::Downloads::load);
    connect(noticeView_.get(), &NoticeView::directDownloadRequested, this, &Program::startDirectDownload);
}

void Program::registerMediaPlayer(QDBusConnection bus) {
    // For a bus that appears after start-up. It is ignored once a service exists, once the program
    // has ended, or before the main window is made.
    if (mpris_ || ended_ || !main_)
        return;
    ports_.sessionBus = std::move(bus);
    createMpris();
}

void Program::createMpris() {
    // With no session bus, the service is simply not created.
    if (!ports_.sessionBus || ended_)
        return;
    MprisParts parts;
    parts.transport = transport_.get();
    parts.playback = playback_.get();
    parts.lyrics = lyrics_.get();
    parts.player = ports_.player.get();
    parts.favourites = &favourites_->rows();
    // Logged in means a user name is set, the same test showLogin uses.
    parts.loggedIn = [this] { return !user_.userName.isEmpty(); };
    // Both run queued, after the caller's answer; the program may be gone by then.
    parts.raise = [self = QPointer<Program>(this)] {
        if (self && !self->ended_ && self->main_)
            self->main_->showFromTray();
    };
    parts.quit = [self = QPointer<Program>(this)] {
        if (self)
            self->endProgram();
    };
    mpris_ = std::make_unique<MprisService>(*ports_.sessionBus, parts);
    // The bus service re-reads its state whenever the user name changes.
    connect(account_.get(), &config::Login::userNameChanged, mpris_.get(), &MprisService::refresh);
}

void Program::startDirectDownload() {
    // A request arriving after the end is dropped.
    if (!ended_)
        downloads_->startDirectDownload();
}

void Program::showDownloads() {
    downloads_->showSection();
}

downloads::Downloads& Program::downloads() {
    return downloads_->downloads();
}

downloads::TallyCheck& Program::tallyCheck() {
    return downloads_->tallyCheck();
}

DownloadsView& Program::downloadsView() {
    return downloads_->view();
}

favourites::FavouriteCommands& Program::favouriteCommands() {
    return keeping_->commands();
}

favourites::LocalImport& Program::localImport() {
    return keeping_->localImport();
}

update::UpdateCheck& Program::updateCheck() {
    // check() returns a pointer, dereferenced here.
    return *updates_->check();
}

}  // namespace tb::gui
