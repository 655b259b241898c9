#pragma once
// Keeping songs as one feature of the program: the list commands and the import of local
// song files, made on the favourites store and joined to the favourites on screen.

#include <QObject>

#include <memory>

namespace tb::favourites {
class FavouriteCommands;
class FavouritesStore;
class LocalImport;
}  // namespace tb::favourites
namespace tb::playback {
class Playback;
}
namespace tb::ports {
class Desktop;
class Prompts;
class TagReader;
}  // namespace tb::ports
namespace tb::shell {
class WebLinks;
class Workers;
}  // namespace tb::shell

namespace tb::gui {

class FavouritesView;

// What the feature is made from; every pointer outlives it.
struct FavouritesParts {
    favourites::FavouritesStore* store = nullptr;  // the Mls lists
    ports::Prompts* prompts = nullptr;             // the commands' questions and pickers
    ports::Desktop* desktop = nullptr;             // opens the lists' folder
    ports::TagReader* tags = nullptr;              // local songs' tags, on workers
    shell::Workers* workers = nullptr;             // runs the saves' and the import's work
    playback::Playback* playback = nullptr;        // the item playing, which the lists mark
    shell::WebLinks* links = nullptr;              // the site's pages the view opens
};

class FavouritesFeature : public QObject {
    Q_OBJECT
public:
    // Makes the commands and the import and hands them to `view`.
    FavouritesFeature(const FavouritesParts& parts, FavouritesView& view);
    ~FavouritesFeature() override;

    favourites::FavouriteCommands& commands() { return *commands_; }
    favourites::LocalImport& localImport() { return *import_; }

signals:
    // Fires right before a message box or a picker: the mini lyrics window stays on top and
    // would cover it, so it must close.
    void lyricsWindowCloseRequested();

private:
    std::unique_ptr<favourites::FavouriteCommands> commands_;  // the list commands
    std::unique_ptr<favourites::LocalImport> import_;          // local song files into the list; goes first
    bool waitCursor_ = false;                                  // the import's wait cursor is on
};

}  // namespace tb::gui
