#include "shell/program.h"

#include "config/logindialog.h"
#include "lyrics/minilyricswindow.h"
#include "ports/desktop.h"
#include "ports/httpclient.h"
#include "ports/sounds.h"
#include "ports/mediaplayer.h"
#include "ports/prompts.h"
#include "ports/secretstore.h"
#include "shell/aboutbox.h"
#include "playback/playback.h"
#include "shell/mainwindow.h"
#include "shell/noticeview.h"

#include <QCoreApplication>

namespace tb::gui {

Program::Program(const QString& appDir, ProgramPorts ports) : appDir_(appDir), ports_(std::move(ports)) {}

Program::~Program() {
    endProgram();
    // Windows go before the ports they were handed.
    notices_.reset();
    about_.reset();
    login_.reset();
    lyrics_.reset();
    main_.reset();
}

bool Program::start() {
    MainWindowPorts ports;
    ports.player = ports_.player.get();
    ports.prompts = ports_.prompts.get();
    ports.http.catalogue = ports_.catalogueHttp.get();
    ports.http.reports = ports_.reportHttp.get();
    ports.workers = &workers_;
    main_ = std::make_unique<MainWindow>(appDir_, ports);
    connect(main_.get(), &MainWindow::endProgramRequested, this, &Program::endProgram);
    if (!main_->created()) {
        endProgram();
        return false;
    }
    lyrics_ = std::make_unique<MiniLyricsWindow>();
    notices_ = std::make_unique<NoticeView>(main_->notices(), *ports_.prompts, *ports_.sounds, *ports_.desktop,
                                            appDir_, lyrics_.get());
    connect(notices_.get(), &NoticeView::endProgramRequested, this, &Program::endProgram);
    connect(&main_->playback(), &playback::Playback::nowPlayingChanged, lyrics_.get(), &QWidget::setWindowTitle);
    login_ = std::make_unique<LoginDialog>(main_.get());
    connect(login_.get(), &LoginDialog::endProgramRequested, this, &Program::endProgram);
    main_->setLoginDialog(login_.get());
    about_ = std::make_unique<AboutBox>(main_->state().siteAddress, main_.get());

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
