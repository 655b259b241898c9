#pragma once
// The downloads as one feature of the program: the task list and its transfer, the credit
// check that "直接下载" runs first, and the downloads on screen. It takes the song of
// "直接下载" from the list of `CurrentSection`.

#include <QObject>
#include <QString>

#include <memory>
#include <optional>

class QLabel;

namespace tb::catalogue {
class Catalogue;
}
namespace tb::config {
struct Hosts;
class SessionSettings;
struct UserAccount;
}  // namespace tb::config
namespace tb::downloads {
class Downloads;
class TallyCheck;
struct SongRow;
}  // namespace tb::downloads
namespace tb::favourites {
class FavouritesStore;
}
namespace tb::ports {
class Desktop;
class HttpClient;
class Prompts;
}  // namespace tb::ports
namespace tb::shell {
class Notices;
class WebLinks;
class Workers;
}  // namespace tb::shell

namespace tb::gui {

class CataloguePages;
class DownloadsPage;
class DownloadsView;
class FavouritesPage;
class MainWindow;

// What the feature is made from; every pointer outlives it.
struct DownloadsParts {
    ports::HttpClient* transfers = nullptr;             // `download_http`
    ports::HttpClient* tallies = nullptr;               // `tally_http`
    ports::Prompts* prompts = nullptr;                  // the view's questions
    ports::Desktop* desktop = nullptr;                  // opens the song folder
    shell::Workers* workers = nullptr;                  // runs the transfers and the check
    shell::Notices* notices = nullptr;                  // what the transfers and the check tell
    shell::WebLinks* links = nullptr;                   // the site's pages the view opens
    const config::Hosts* hosts = nullptr;               // the file host and the service
    const config::UserAccount* user = nullptr;          // whose credit is checked
    const config::SessionSettings* settings = nullptr;  // the download folder in force
    QString listFile;                                   // download.list beside the program
};

// Where "直接下载" finds the selected song: the catalogue's lists and the favourites.
struct SongSources {
    catalogue::Catalogue* catalogue = nullptr;          // its lists and `CurrentSection`
    CataloguePages* pages = nullptr;                    // the catalogue's list widgets
    favourites::FavouritesStore* favourites = nullptr;  // the favourites rows and names
    FavouritesPage* favouritesPage = nullptr;           // the favourites list widget
};

class DownloadsFeature : public QObject {
    Q_OBJECT
public:
    // Makes the task list, the credit check and the view on `page` of `window`, whose
    // status line is `status`.
    DownloadsFeature(const DownloadsParts& parts, const SongSources& songs, DownloadsPage& page,
                     MainWindow& window, QLabel& status);
    ~DownloadsFeature() override;

    downloads::Downloads& downloads() { return *downloads_; }
    downloads::TallyCheck& tallyCheck() { return *tally_; }
    DownloadsView& view() { return *view_; }

    // "直接下载": the credit check; its "enough" adds the selected song of `CurrentSection`'s list.
    void startDirectDownload();
    // "下载管理": the downloads section with its status text.
    void showSection();
    // Ends the credit check's wait cursor, as the program ends.
    void endWaitCursor();

private:
    // `AddDownloadTask` after the credit check said "enough".
    void addDirectDownload();
    // The first selected row of `CurrentSection`'s song list when it is a song of the file
    // host; `take` deselects it on the way.
    std::optional<downloads::SongRow> selectedSong(bool take);
    // While the credit check runs: the window disabled, the wait cursor and a status line.
    void showCreditCheck(bool busy);

    SongSources songs_;                                // where the selected song is read
    const config::SessionSettings& settings_;          // the download folder in force
    MainWindow& window_;                               // disabled while the check runs
    QLabel& status_;                                   // `statusl`
    std::unique_ptr<downloads::Downloads> downloads_;  // the task list and its transfer
    std::unique_ptr<downloads::TallyCheck> tally_;     // the credit check
    std::unique_ptr<DownloadsView> view_;              // the downloads on screen
    bool waitCursor_ = false;                          // the credit check's wait cursor is on
    QString statusBeforeCheck_;                        // the status line the credit check replaced
};

}  // namespace tb::gui
