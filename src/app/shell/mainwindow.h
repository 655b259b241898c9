#pragma once

#include "app/shell/mainwindowui.h"
#include "core/config/configdocument.h"
#include "core/config/skins.h"
#include "core/shell/httpclients.h"
#include "core/shell/mainstate.h"
#include "core/shell/notices.h"
#include "core/shell/weblinks.h"

#include <QMainWindow>
#include <QPointer>

#include <memory>

class QActionGroup;

namespace tb::catalogue {
class Catalogue;
}
namespace tb::playback {
class Playback;
}
namespace tb::favourites {
class FavouritesStore;
}
namespace tb::lyrics {
class Lyrics;
}
namespace tb::playback {
class Transport;
}
namespace tb::ports {
class Volume;
class Desktop;
class MediaPlayer;
class Prompts;
}  // namespace tb::ports
namespace tb::shell {
class Workers;
}

namespace tb::gui {

class CatalogueView;
class FavouritesView;
class TransportView;

// What the main window works with; main.cpp hands in the real adapters.
struct MainWindowPorts {
    ports::MediaPlayer* player = nullptr;  // may be destroyed before the window
    ports::Prompts* prompts = nullptr;
    ports::Desktop* desktop = nullptr;  // opens the site's pages
    ports::Volume* volume = nullptr;    // the system volume; the player's own stands in without it
    shell::HttpClients http;
    shell::Workers* workers = nullptr;
};

// The main window (`TForm1`): owns the client's shared state and lives from start-up
// to the end of the program, shown, hidden in the tray or hidden by the boss key.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    // `appDir` holds Config.xml, skins/ and load_top.vsh. The player may be destroyed
    // before the window; the window then leaves it alone.
    MainWindow(const QString& appDir, MainWindowPorts ports, QWidget* parent = nullptr);
    ~MainWindow() override;

    // False when Config.xml could not be read: the message has been shown and the
    // program must end without showing any other window.
    bool created() const { return created_; }

    // Shows the window for the first time: maximised on an 800 × 600 screen, else centred.
    void showAtStart();
    // The window and its taskbar button go; the tray icon stays. Without a tray the
    // window is minimised instead, so it can always be found again.
    void hideToTray();
    // Restores and raises the window.
    void showFromTray();
    // A later start of the program handed over: show the window and bring the sound back.
    void activate();
    // The window whose visibility blocks the tray double click (the login dialog).
    void setLoginDialog(QWidget* dialog) { loginDialog_ = dialog; }
    // Sound on or off, as the mute button shows it.
    void toggleMute();

    shell::MainState& state() { return state_; }
    shell::Notices& notices() { return notices_; }
    catalogue::Catalogue& catalogue() { return *catalogue_; }
    playback::Playback& playback() { return *playback_; }
    CatalogueView& catalogueView() { return *catalogueView_; }
    favourites::FavouritesStore& favourites() { return *favourites_; }
    FavouritesView& favouritesView() { return *favouritesView_; }
    playback::Transport& transport() { return *transport_; }
    TransportView& transportView() { return *transportView_; }
    lyrics::Lyrics& lyrics() { return *lyrics_; }
    config::ConfigDocument& config() { return config_; }
    MainWindowUi& ui() { return ui_; }
    const config::LyricLook& lyricLook() const { return look_; }
    config::LyricLook& lyricLook() { return look_; }
    shell::WebLinks& webLinks() { return *links_; }
    QString skinName() const { return skinName_; }

signals:
    // Fires when the user picks "退出" or the configuration cannot be read: the program must end.
    void endProgramRequested();
    // Fires once, the first time the window is shown.
    void firstShown();
    // Fires after a skin choice: the mini lyrics window marks its colour scheme again.
    void skinChosen();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    bool loadConfiguration();
    // The songs-per-page text a catalogue fetch sends.
    QString pageSize() const;
    void buildSkinsMenu();
    void applySkin(const QString& name);
    void chooseSkin(const QString& name);
    void trayActivated(int reason);
    void sessionEnding();

    QString appDir_;
    QPointer<ports::MediaPlayer> player_;
    ports::Prompts& prompts_;
    MainWindowUi ui_;
    shell::Notices notices_;
    config::ConfigDocument config_;
    shell::MainState state_;
    config::Skins skins_;
    config::LyricLook look_;
    QString skinName_;                   // `SkinName`
    QActionGroup* skinGroup_ = nullptr;  // the items of "皮肤"
    QPointer<QWidget> loginDialog_;
    std::unique_ptr<shell::WebLinks> links_;
    std::unique_ptr<catalogue::Catalogue> catalogue_;
    std::unique_ptr<playback::Playback> playback_;
    std::unique_ptr<CatalogueView> catalogueView_;
    std::unique_ptr<lyrics::Lyrics> lyrics_;
    std::unique_ptr<favourites::FavouritesStore> favourites_;
    std::unique_ptr<FavouritesView> favouritesView_;
    std::unique_ptr<playback::Transport> transport_;
    std::unique_ptr<TransportView> transportView_;
    bool created_ = false;
    bool shownOnce_ = false;
};

}  // namespace tb::gui
