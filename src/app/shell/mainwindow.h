#pragma once

#include "app/shell/mainwindowui.h"
#include "core/shell/weblinks.h"

#include <QMainWindow>
#include <QPointer>
#include <QStringList>

class QActionGroup;

namespace tb::a11y {
class Announcer;
}

namespace tb::gui {

// The main window (`TForm1`): the frame the features' widgets are placed in. It lives from
// start-up to the end of the program, shown, hidden in the tray or hidden by the boss key.
// What its menus, buttons and tray ask for goes up by signals; the program acts on them.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    // `appDir` holds load_top.vsh, the banner's page; `skins` fill the skin menu with
    // `skin`, the one in force, checked.
    MainWindow(const QString& appDir, const QStringList& skins, const QString& skin,
               QWidget* parent = nullptr);
    ~MainWindow() override;

    // Shows the window for the first time: maximised on an 800 × 600 screen, else centred.
    void showAtStart();
    // The window and its taskbar button go; the tray icon stays. Without a tray the
    // window is minimised instead, so it can always be found again.
    void hideToTray();
    // Restores and raises the window.
    void showFromTray();
    // The window whose visibility blocks the tray double click (the login dialog).
    void setLoginDialog(QWidget* dialog) { loginDialog_ = dialog; }
    // The desktop session ends: the window closes for real and the program must end.
    // Runs when the application is told to quit (the session manager's end of the
    // session); a session save alone (commitDataRequest) never ends the program.
    void endSession();

    // Adds a section's page to the list area, after those added before it.
    void addPage(QWidget* page) { ui_.addPage(page); }
    // Brings `page` to the front of the list area.
    void showPage(QWidget* page);
    // Has a screen reader say `words` now, wherever the focus is.
    void announce(const QString& words);
    // What announce() speaks through.
    a11y::Announcer& announcer() { return *announcer_; }
    // Floats the loading indicator over the middle of the list area.
    void placeLoadingPanel(QWidget* panel) { ui_.placeOverlay(panel); }
    // Puts the status line under the list area.
    void placeStatusLine(QWidget* line) { ui_.placeStatusLine(line); }
    // Puts the play panel at the bottom of the frame.
    void placePlayPanel(QWidget* panel) { ui_.placePlayPanel(panel); }

    // The most characters of the statistics pane.
    static constexpr qsizetype kMaxStatisticsChars = 200;
    // The presence exchange's answer: the statistics pane and the broadcast line (each
    // cut to what it can show).
    void showPresence(const QString& statistics, const QString& line);
    // The user name pane.
    void showUserName(const QString& name);
    // The play mode pane.
    void showModeStatus(const QString& status);
    // The tray icon's tooltip.
    void setTrayHint(const QString& hint);
    // Whether the tray icon shows; the boss key hides and brings it back.
    bool trayShown() const;
    void setTrayShown(bool shown);

    // Puts the skin menu's check mark on `skin` alone.
    void checkSkin(const QString& skin);

    // The frame's widgets, for looking at.
    const MainWindowUi& ui() const { return ui_; }

signals:
    // Fires when the user presses Ctrl+I: what is playing and the broadcast line are to be said.
    void nowPlayingAsked();
    // Fires when the user picks "退出" or the desktop session ends: the program must end.
    void endProgramRequested();
    // Fires once, the first time the window is shown.
    void firstShown();
    // Fires when the user picks skin `name` from the skin menu.
    void skinChosen(const QString& name);
    // Fires when a section button or its File menu item is pressed: the section's number.
    void sectionRequested(int section);
    // Fires when "综合服务" is pressed: `buttonAt` is the global top left of its button.
    void servicesMenuRequested(QPoint buttonAt);
    // Fires when a menu or tray item asks for a web page of the site by its link code.
    void webPageRequested(tb::shell::LinkCode linkCode);
    // Fires when "关于软件" or "关于本软件" is picked.
    void aboutRequested();
    // Fire when the tray's transport items are picked.
    void playRequested();
    void pauseRequested();
    void stopRequested();
    void nextRequested();
    void previousRequested();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildSkinsMenu(const QStringList& skins, const QString& skin);
    void connectItems();
    void trayActivated(int reason);

    MainWindowUi ui_;                       // the frame's widgets
    a11y::Announcer* announcer_ = nullptr;  // what announce() says goes through it
    QActionGroup* skinGroup_ = nullptr;     // the items of "皮肤"
    QPointer<QWidget> loginDialog_;         // blocks the tray double click while visible
    bool sessionEnding_ = false;            // `SessionEnding`: closing is real
    bool shownOnce_ = false;                // `firstShown` has fired
};

}  // namespace tb::gui
