#pragma once
// The running client: the one owner of its ports, its core objects and its windows. It
// creates them in their fixed order, wires the views to the core, and holds `EndProgram`,
// the one way out.

#include "app/shell/skinswitch.h"
#include "core/config/configdocument.h"
#include "core/config/hosts.h"
#include "core/config/sessionsettings.h"
#include "core/config/skins.h"
#include "core/config/useraccount.h"
#include "core/shell/notices.h"
#include "core/shell/workers.h"

#include <QDBusConnection>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace tb::a11y {
class MenuVoice;
}
namespace tb::catalogue {
class Catalogue;
}
namespace tb::config {
class ConnectionTest;
class Login;
class Presence;
class ProxySettings;
}  // namespace tb::config
namespace tb::favourites {
class FavouritesStore;
// Keeping songs: the list commands and local import.
class FavouriteCommands;
class LocalImport;
}  // namespace tb::favourites
namespace tb::downloads {
class Downloads;
class TallyCheck;
}  // namespace tb::downloads
namespace tb::lyrics {
class Lyrics;
}
namespace tb::playback {
class Playback;
class Transport;
}  // namespace tb::playback
namespace tb::ports {
class Desktop;
class HotKey;
class HttpClient;
class MediaPlayer;
class Prompts;
class SecretStore;
class Sounds;
class TagReader;
class Volume;
}  // namespace tb::ports
namespace tb::shell {
class Banner;
class WebLinks;
}  // namespace tb::shell
namespace tb::update {
class UpdateCheck;
}

namespace tb::gui {

class AboutBox;
class BannerPictures;
class BossKey;
class CatalogueView;
class CataloguePages;
class DownloadsFeature;
class DownloadsPage;
class DownloadsView;
class FavouritesFeature;
class FavouritesPage;
class FavouritesView;
class LoginDialog;
class MainWindow;
class MiniLyricsWindow;
class MprisService;
class NoticeView;
class PlayPanel;
class TransportView;
class UpdateFeature;

// What the program is built from; main.cpp hands in the real adapters.
struct ProgramPorts {
    std::unique_ptr<ports::MediaPlayer> player;
    std::unique_ptr<ports::Prompts> prompts;
    std::unique_ptr<ports::Desktop> desktop;
    std::unique_ptr<ports::SecretStore> secrets;
    std::unique_ptr<ports::Sounds> sounds;
    std::unique_ptr<ports::HttpClient> catalogueHttp;   // `http`
    std::unique_ptr<ports::HttpClient> reportHttp;      // `upview_http`
    std::unique_ptr<ports::HttpClient> loginHttp;       // `login_http`
    std::unique_ptr<ports::HttpClient> lyricHttp;       // `lrc_http`
    std::unique_ptr<ports::HttpClient> onlineInfoHttp;  // `online_info_http`: each presence copies its proxy
    std::unique_ptr<ports::HotKey> hotKey;              // the boss key
    std::unique_ptr<ports::Volume> volume;              // the system volume, may be unavailable
    std::unique_ptr<ports::HttpClient> downloadHttp;    // `download_http`: the song transfers
    std::unique_ptr<ports::HttpClient> tallyHttp;       // `tally_http`: the credit check
    std::unique_ptr<ports::HttpClient> updateHttp;      // `update_http`: the update check
    // A fresh client for one presence exchange.
    std::function<std::unique_ptr<ports::HttpClient>()> makeClient;
    // The player's lowest major version that needs no warning at login.
    int lowestPlayerMajor = 2;

    // Keeping songs: reads local song files' tags, on workers.
    std::unique_ptr<ports::TagReader> tags;

    // The session bus for the media player interface; none leaves it out.
    std::optional<QDBusConnection> sessionBus;

    // Whether this copy updates itself after login; an installed copy has no `update`
    // beside it and gets new versions through its package instead, and `update` cannot
    // install into a program folder it may not write.
    bool selfUpdating = true;
    // Whether a copy that does not update itself still checks after login and says in a
    // popup that a newer version is out, without ending: a portable copy with `update`
    // beside it in a folder it may not write.
    bool announcesUpdates = false;
    // The program folder: its Config.xml holds the installed `Version`, and `update` keeps
    // its record of a failed installation there. Empty: the same as `AppDir`.
    QString programDir;
};

class Program : public QObject {
    Q_OBJECT
public:
    Program(const QString& appDir, ProgramPorts ports);
    ~Program() override;

    // Reads Config.xml, then creates the core and the windows in order: main window with
    // the features' widgets, mini lyrics window, login dialog, about box; nothing is shown.
    // False when Config.xml could not be read: the message has been shown and the program
    // has ended.
    bool create();
    // create(), then showFirstWindow().
    bool start();
    // Shows the main window after create(); its first showing opens the login dialog.
    // False when the program ended on the way (the caller must not run the message loop then).
    bool showFirstWindow();

    // `EndProgram`: stops every worker, destroys the player, then ends the message loop.
    // Nothing is saved on the way out.
    void endProgram();

    // Registers the media player interface on `bus` when create() had no bus to do it on:
    // the program's start connects to the session bus only once the first window is up.
    void registerMediaPlayer(QDBusConnection bus);

    // A later start of the program handed over: show the window and bring the sound back.
    void activate();
    // "关于软件" and "关于本软件": the about box, modal.
    void showAbout();

    bool ended() const { return ended_; }
    MainWindow* mainWindow() const { return main_.get(); }
    LoginDialog* loginDialog() const { return login_.get(); }
    MiniLyricsWindow* miniLyrics() const { return lyricsWindow_.get(); }
    AboutBox* aboutBox() const { return about_.get(); }
    ports::MediaPlayer* player() const { return ports_.player.get(); }
    shell::Workers& workers() { return workers_; }
    shell::Banner& banner() { return *banner_; }

    // The core, for the views' wiring and for tests.
    config::ConfigDocument& config() { return config_; }
    // The hosts are fixed once Config.xml is read; tests may point them elsewhere.
    config::Hosts& hosts() { return hosts_; }
    config::UserAccount& user() { return user_; }
    shell::Notices& notices() { return notices_; }
    config::LyricLook& lyricLook() { return look_; }
    QString skinName() const { return skin_.name(); }
    catalogue::Catalogue& catalogue() { return *catalogue_; }
    CatalogueView& catalogueView() { return *catalogueView_; }
    playback::Playback& playback() { return *playback_; }
    playback::Transport& transport() { return *transport_; }
    favourites::FavouritesStore& favourites() { return *favourites_; }
    lyrics::Lyrics& lyrics() { return *lyrics_; }
    config::Login& account() { return *account_; }
    config::ProxySettings& proxy() { return *proxy_; }
    config::ConnectionTest& connectionTest() { return *connectionTest_; }
    downloads::Downloads& downloads();
    downloads::TallyCheck& tallyCheck();
    DownloadsView& downloadsView();
    update::UpdateCheck& updateCheck();
    // The media player interface on the session bus; null without a bus.
    MprisService* mpris() const { return mpris_.get(); }

public slots:
    // "直接下载": the credit check; its "enough" adds the selected song of `CurrentSection`'s list.
    void startDirectDownload();
    // "下载管理": the downloads section with its status text.
    void showDownloads();

    // Keeping songs.
    favourites::FavouriteCommands& favouriteCommands();
    favourites::LocalImport& localImport();
    FavouritesView& favouritesView() { return *favouritesView_; }

signals:
    // Fires once, when `EndProgram` has destroyed the player and asked the loop to end.
    void programEnded();

protected:
    // Tells the transport whether the main window or the mini lyrics window shows.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool loadConfiguration();
    void createCore();
    void createViews();
    void createWindows();
    void openSection(int section);
    void chooseSkin(const QString& name);
    // The banner: the service page after login, the local page on failure, links to the browser.
    void wireBanner();
    void showLogin();
    // Keeping songs: makes the list commands and local import and wires them to the views.
    void createFavouriteCommands();
    // Closes the mini lyrics window, which stays on top and would cover a box or a picker.
    void closeMiniLyrics();
    void createDownloads();
    void wireDownloads();
    // Puts the program on the session bus, when one was handed in.
    void createMpris();

    // Declared so that they go, in the reverse order, before what they use: windows and
    // views before the core they show, the core before the ports. Keep that order when
    // adding one, whatever the order of making.
    QString appDir_;                                   // `AppDir`, ending with "/"
    ProgramPorts ports_;                               // the adapters; the player goes first at the end
    shell::Workers workers_;                           // every worker of the run
    config::ConfigDocument config_;                    // Config.xml
    config::Hosts hosts_;                              // the service addresses from Config.xml
    config::UserAccount user_;                         // the signed-in account
    config::Skins skins_;                              // the skins folder
    config::LyricLook look_;                           // the lyric colours and `LyricStyle`
    SkinSwitch skin_{skins_, config_, look_};          // the skin in force
    config::SessionSettings settings_;                 // page size and download folder in force
    shell::Notices notices_;                           // `NoticeCode`, raised by the core
    std::unique_ptr<shell::WebLinks> links_;           // the site's pages by link code
    std::unique_ptr<shell::Banner> banner_;            // fetches the banner's service page
    std::unique_ptr<catalogue::Catalogue> catalogue_;  // fetches and lists
    std::unique_ptr<playback::Playback> playback_;     // play requests and reports
    std::unique_ptr<lyrics::Lyrics> lyrics_;           // the timeline and its downloads
    std::unique_ptr<favourites::FavouritesStore> favourites_;  // the Mls lists
    std::unique_ptr<playback::Transport> transport_;           // play, pause, modes, volume
    std::unique_ptr<config::Presence> presence_;               // the online statistics exchange
    std::unique_ptr<config::Login> account_;                   // the login worker
    std::unique_ptr<config::ProxySettings> proxy_;             // `ApplyProxy`
    std::unique_ptr<UpdateFeature> updates_;                   // the check after each login
    std::unique_ptr<config::ConnectionTest> connectionTest_;   // the worker of "测试"
    std::unique_ptr<CataloguePages> pages_;                    // the catalogue's widgets, owned by the window
    std::unique_ptr<MainWindow> main_;                         // the frame
    std::unique_ptr<a11y::MenuVoice> menuVoice_;      // says the menus through the window's announcer
    PlayPanel* playPanel_ = nullptr;                  // owned by the window
    DownloadsPage* downloadsPage_ = nullptr;          // `mts3`, owned by the window
    FavouritesPage* favouritesPage_ = nullptr;        // `mts7`, owned by the window
    std::unique_ptr<DownloadsFeature> downloads_;     // the tasks, the credit check, their view
    std::unique_ptr<CatalogueView> catalogueView_;    // the catalogue on screen
    std::unique_ptr<FavouritesView> favouritesView_;  // the favourites on screen
    std::unique_ptr<TransportView> transportView_;    // the play panel bound to the transport
    std::unique_ptr<MiniLyricsWindow> lyricsWindow_;  // `TForm3`
    std::unique_ptr<LoginDialog> login_;              // `TForm2`
    std::unique_ptr<BannerPictures> bannerPictures_;  // decodes the banner's pictures
    std::unique_ptr<AboutBox> about_;                 // "关于软件"
    std::unique_ptr<NoticeView> noticeView_;          // notices as boxes, toasts, sounds
    std::unique_ptr<BossKey> bossKey_;                // hides and brings back
    std::unique_ptr<FavouritesFeature> keeping_;      // the list commands and local import
    std::unique_ptr<MprisService> mpris_;             // media keys and panel widgets
    bool ended_ = false;                              // `EndProgram` has run
};

}  // namespace tb::gui
