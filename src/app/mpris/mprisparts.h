#pragma once
// What the media player interface on the session bus works through: the objects the program
// owns, and its own commands for the window and the end.

#include <functional>

namespace tb::catalogue {
class CatalogueListModel;
}
namespace tb::lyrics {
class Lyrics;
}
namespace tb::playback {
class Playback;
class Transport;
}  // namespace tb::playback
namespace tb::ports {
class MediaPlayer;
}

namespace tb::gui {

struct MprisParts {
    playback::Transport* transport = nullptr;             // the play panel's commands
    playback::Playback* playback = nullptr;               // the current item
    lyrics::Lyrics* lyrics = nullptr;                     // the loaded lyrics
    ports::MediaPlayer* player = nullptr;                 // position, length, play state; may go first
    catalogue::CatalogueListModel* favourites = nullptr;  // what Next and Previous step through
    std::function<bool()> loggedIn;                       // commands count only after the login
    std::function<void()> raise;                          // shows the main window
    std::function<void()> quit;                           // `EndProgram`
};

}  // namespace tb::gui
