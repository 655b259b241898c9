#include "app/shell/mainwindow.h"

#include "app/a11y/announcer.h"

#include <QShortcut>

#include "app/widgets/marquee.h"
#include "app/widgets/plaintooltip.h"
#include "core/catalogue/section.h"

#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QMenuBar>
#include <QScreen>
#include <QShortcut>
#include <QTimer>
#include <QUrl>

namespace tb::gui {

MainWindow::MainWindow(const QString& appDir, const QStringList& skins, const QString& skin, QWidget* parent)
    : QMainWindow(parent) {
    setObjectName(QStringLiteral("Lyrafon"));
    setWindowTitle(QStringLiteral("Lyrafon"));
    ui_.setupUi(this);
    announcer_ = new a11y::Announcer(this);
    // The now-playing text and the broadcast line scroll or are cut short on screen: Ctrl+I
    // has them read out, so they are not for the eyes only.
    auto* whatIsPlaying = new QShortcut(QKeySequence(QKeyCombination(Qt::ControlModifier, Qt::Key_I)), this);
    connect(whatIsPlaying, &QShortcut::activated, this, &MainWindow::nowPlayingAsked);

    setMinimumSize(796, 595);
    resize(796, 595);

    ui_.banner->setLocalPage(appDir + QStringLiteral("load_top.vsh"));
    ui_.banner->showLocalPage();
    buildSkinsMenu(skins, skin);
    connectItems();
    ui_.tray->show();
}

MainWindow::~MainWindow() = default;

void MainWindow::connectItems() {
    // The menus and the tray's web items.
    using shell::LinkCode;
    const std::pair<QAction*, LinkCode> pages[] = {
        {ui_.trayWebsite, LinkCode::Home},         {ui_.trayForum, LinkCode::Forum},
        {ui_.forumAction, LinkCode::Forum},        {ui_.guideAction, LinkCode::Help},
        {ui_.ringtoneAction, LinkCode::Ringtones}, {ui_.questionsAction, LinkCode::Questions}};
    for (const auto& [item, code] : pages)
        connect(item, &QAction::triggered, this, [this, code = code] { emit webPageRequested(code); });

    const std::pair<QToolButton*, int> sections[] = {
        {ui_.newSongsButton, catalogue::NewSongs},    {ui_.recommendedButton, catalogue::Recommended},
        {ui_.chartsButton, catalogue::Charts},        {ui_.radioButton, catalogue::Radio},
        {ui_.magazinesButton, catalogue::Magazines},  {ui_.resultsButton, catalogue::SearchResults},
        {ui_.searchButton, catalogue::GuideByLetter}, {ui_.favouritesButton, catalogue::Favourites}};
    for (const auto& [button, section] : sections)
        connect(button, &QToolButton::clicked, this,
                [this, section = section] { emit sectionRequested(section); });
    connect(ui_.servicesButton, &QToolButton::clicked, this,
            [this] { emit servicesMenuRequested(ui_.servicesButton->mapToGlobal(QPoint(0, 0))); });
    // The File menu repeats the buttons.
    const std::pair<QAction*, QToolButton*> fileItems[] = {
        {ui_.magazinesAction, ui_.magazinesButton},   {ui_.searchAction, ui_.searchButton},
        {ui_.newSongsAction, ui_.newSongsButton},     {ui_.recommendedAction, ui_.recommendedButton},
        {ui_.chartsAction, ui_.chartsButton},         {ui_.radioAction, ui_.radioButton},
        {ui_.favouritesAction, ui_.favouritesButton}, {ui_.servicesAction, ui_.servicesButton},
    };
    for (const auto& [item, button] : fileItems)
        connect(item, &QAction::triggered, button, &QToolButton::click);

    const std::pair<QAction*, void (MainWindow::*)()> transport[] = {
        {ui_.trayPlay, &MainWindow::playRequested},
        {ui_.trayPause, &MainWindow::pauseRequested},
        {ui_.trayStop, &MainWindow::stopRequested},
        {ui_.trayNext, &MainWindow::nextRequested},
        {ui_.trayPrevious, &MainWindow::previousRequested}};
    for (const auto& [item, request] : transport)
        connect(item, &QAction::triggered, this, request);
    for (QAction* item : {ui_.aboutAction, ui_.trayAbout})
        connect(item, &QAction::triggered, this, &MainWindow::aboutRequested);

    connect(ui_.tray, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason r) { trayActivated(int(r)); });
    connect(ui_.showAction, &QAction::triggered, this, &MainWindow::showFromTray);
    connect(ui_.trayQuit, &QAction::triggered, this, &MainWindow::endProgramRequested);
    connect(ui_.quitAction, &QAction::triggered, ui_.trayQuit, &QAction::trigger);
    connect(ui_.broadcastPane, &Marquee::clicked, this,
            [this] { ui_.broadcastPane->setScrollDelay(ui_.broadcastPane->scrollDelay() == 30 ? 0 : 30); });
    // F10 opens the menu bar, as on other desktops, so every menu item is reached by keys.
    connect(new QShortcut(QKeySequence(Qt::Key_F10), this), &QShortcut::activated, this,
            [this] { menuBar()->setActiveAction(ui_.fileMenu->menuAction()); });
    // The session manager's end of a session reaches the application as a quit request;
    // commitDataRequest also comes for a mere session save, so it is not the signal.
    qApp->installEventFilter(this);
}

void MainWindow::buildSkinsMenu(const QStringList& skins, const QString& skin) {
    skinGroup_ = new QActionGroup(this);
    skinGroup_->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    for (const QString& name : skins) {
        QAction* item = ui_.skinMenu->addAction(name);
        item->setCheckable(true);
        item->setChecked(name == skin);
        skinGroup_->addAction(item);
        connect(item, &QAction::triggered, this, [this, name] {
            checkSkin(name);
            emit skinChosen(name);
        });
    }
}

void MainWindow::checkSkin(const QString& skin) {
    for (QAction* item : skinGroup_->actions())
        item->setChecked(item->text() == skin);
}

void MainWindow::showPage(QWidget* page) {
    const bool changed = ui_.pages->currentWidget() != page;
    ui_.pages->setCurrentWidget(page);
    // The page buttons keep the focus: without this a page switch would be silent.
    if (changed)
        announce(page->windowTitle());
}

void MainWindow::announce(const QString& words) {
    announcer_->say(words);
}

void MainWindow::showPresence(const QString& statistics, const QString& line) {
    // The server's texts, cut to what a 190-pixel pane can show: a huge one would be
    // measured whole on every layout.
    ui_.statisticsPane->setText(statistics.left(kMaxStatisticsChars));
    ui_.broadcastPane->setText(line);
}

void MainWindow::showUserName(const QString& name) {
    ui_.userPane->setText(name);
}

void MainWindow::showModeStatus(const QString& status) {
    ui_.modePane->setText(status);
}

void MainWindow::setTrayHint(const QString& hint) {
    // The hint is the service's singer and title: shown as text, never as markup. The tray
    // is told only of a new text: each change goes out to the tray host.
    const QString shown = plainToolTip(hint);
    if (ui_.tray->toolTip() != shown)
        ui_.tray->setToolTip(shown);
}

bool MainWindow::trayShown() const {
    return ui_.tray->isVisible();
}

void MainWindow::setTrayShown(bool shown) {
    ui_.tray->setVisible(shown);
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
    if (sessionEnding_) {
        event->accept();
        return;
    }
    event->ignore();
    hideToTray();
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == qApp && event->type() == QEvent::Quit && !sessionEnding_) {
        endSession();
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange || !isMinimized())
        return;
    ui_.pages->setFocus();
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

void MainWindow::endSession() {
    sessionEnding_ = true;
    if (close())
        emit endProgramRequested();
}

}  // namespace tb::gui
