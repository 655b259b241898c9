#include "app/shell/program.h"

#include "app/config/logindialog.h"
#include "app/favourites/favouritesview.h"
#include "app/lyrics/minilyricswindow.h"
#include "app/playback/transportview.h"
#include "app/shell/aboutbox.h"
#include "app/shell/mainwindow.h"
#include "app/shell/noticeview.h"
#include "core/config/connectiontest.h"
#include "core/config/login.h"
#include "core/config/presence.h"
#include "core/config/proxy.h"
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

#include <QCoreApplication>

namespace tb::gui {

Program::Program(const QString& appDir, ProgramPorts ports)
    : appDir_(appDir),
      ports_(std::move(ports)) {}

Program::~Program() {
    endProgram();
    // Windows go before the ports they were handed.
    notices_.reset();
    about_.reset();
    login_.reset();
    connectionTest_.reset();
    proxy_.reset();
    account_.reset();
    presence_.reset();
    lyrics_.reset();
    main_.reset();
}

bool Program::start() {
    MainWindowPorts ports;
    ports.player = ports_.player.get();
    ports.prompts = ports_.prompts.get();
    ports.http.catalogue = ports_.catalogueHttp.get();
    ports.http.reports = ports_.reportHttp.get();
    ports.http.login = ports_.loginHttp.get();
    ports.http.lyrics = ports_.lyricHttp.get();
    ports.http.onlineInfo = ports_.onlineInfoHttp.get();
    ports.desktop = ports_.desktop.get();
    ports.volume = ports_.volume.get();
    ports.workers = &workers_;
    main_ = std::make_unique<MainWindow>(appDir_, ports);
    connect(main_.get(), &MainWindow::endProgramRequested, this, &Program::endProgram);
    if (!main_->created()) {
        endProgram();
        return false;
    }
    lyrics_ = std::make_unique<MiniLyricsWindow>(
        MiniLyricsParts{&main_->lyrics(), &main_->config(), &main_->lyricLook(), ports_.prompts.get(),
                        ports_.desktop.get(), main_->state().lyricStyleNames, main_->state().lyricFontSize});
    connect(&main_->transport(), &playback::Transport::lyricStep, lyrics_.get(), &MiniLyricsWindow::step);
    connect(lyrics_.get(), &MiniLyricsWindow::lyricsShownChanged, &main_->transport(),
            &playback::Transport::setLyricsShown);
    connect(lyrics_.get(), &MiniLyricsWindow::closed, &main_->transportView(),
            &TransportView::lyricsWindowClosed);
    connect(main_.get(), &MainWindow::skinChosen, lyrics_.get(), &MiniLyricsWindow::showSchemeCheck);
    notices_ = std::make_unique<NoticeView>(main_->notices(), *ports_.prompts, *ports_.sounds,
                                            *ports_.desktop, appDir_, lyrics_.get());
    connect(notices_.get(), &NoticeView::endProgramRequested, this, &Program::endProgram);
    connect(&main_->playback(), &playback::Playback::nowPlayingChanged, lyrics_.get(),
            &QWidget::setWindowTitle);
    connect(notices_.get(), &NoticeView::openWebPageRequested, this,
            [this](int code) { main_->webLinks().open(code); });

    shell::MainState& state = main_->state();
    presence_ = std::make_unique<config::Presence>(ports_.makeClient, workers_, state);
    presence_->setServiceBase(state.serviceBase);
    connect(presence_.get(), &config::Presence::received, this,
            [this](const QString& statistics, const QString& line) {
                main_->ui().sp0->setText(statistics);
                main_->ui().sp3->setText(line);
            });
    account_ = std::make_unique<config::Login>(*ports_.loginHttp, workers_, main_->notices(), main_->config(),
                                               *ports_.secrets, state, *presence_);
    account_->setServiceBase(state.serviceBase);
    proxy_ = std::make_unique<config::ProxySettings>(ports.http.all(), ports_.player.get());
    connectionTest_ = std::make_unique<config::ConnectionTest>(*ports_.loginHttp, workers_, main_->notices());
    connectionTest_->setServiceBase(state.serviceBase);

    LoginDialogParts parts;
    parts.main = main_.get();
    parts.miniLyrics = lyrics_.get();
    parts.player = ports_.player.get();
    parts.prompts = ports_.prompts.get();
    parts.secrets = ports_.secrets.get();
    parts.hotKey = ports_.hotKey.get();
    parts.login = account_.get();
    parts.proxy = proxy_.get();
    parts.connectionTest = connectionTest_.get();
    parts.look = &main_->lyricLook();
    login_ = std::make_unique<LoginDialog>(appDir_, parts, main_.get());
    connect(login_.get(), &LoginDialog::endProgramRequested, this, &Program::endProgram);
    connect(login_.get(), &LoginDialog::openWebPageRequested, this,
            [this](int code) { main_->webLinks().open(code); });
    connect(login_.get(), &LoginDialog::favouriteNamesRequested, &main_->favouritesView(),
            &FavouritesView::collectNames);
    connect(login_.get(), &LoginDialog::currentListRequested, &main_->favouritesView(),
            &FavouritesView::loadCurrentList);
    connect(&main_->transportView(), &TransportView::miniLyricsRequested, lyrics_.get(), [this](bool show) {
        if (!show) {
            lyrics_->close();
            return;
        }
        if (!lyrics_->isVisible())
            lyrics_->centreOver(*main_);
        lyrics_->show();
    });
    main_->setLoginDialog(login_.get());
    about_ = std::make_unique<AboutBox>(main_->state().siteAddress, main_.get());
    for (QAction* item : {main_->ui().aboutb, main_->ui().abouta})
        connect(item, &QAction::triggered, this, &Program::showAbout);

    connect(main_.get(), &MainWindow::firstShown, this, &Program::showLogin);
    main_->showAtStart();
    return !ended_;
}

void Program::showLogin() {
    if (ended_ || !main_->state().userName.isEmpty())
        return;
    login_->setWindowModality(Qt::ApplicationModal);
    login_->show();
    login_->raise();
    login_->activateWindow();
}

void Program::showAbout() {
    // The mini lyrics window stays on top and would cover the box.
    if (lyrics_->isVisible())
        lyrics_->close();
    if (!about_->isVisible())
        about_->exec();
}

void Program::activate() {
    if (!ended_ && main_)
        main_->activate();
}

void Program::endProgram() {
    if (ended_)
        return;
    ended_ = true;
    workers_.shutdown();
    // The player goes first: nothing may drive it while the windows wind down.
    ports_.player.reset();
    QCoreApplication::exit(0);
    emit programEnded();
}

}  // namespace tb::gui
