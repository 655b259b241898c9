#pragma once
// `OpenWebPage`: the site's pages by link code, opened in the default browser.

#include <QString>

namespace tb::ports {
class Desktop;
}

namespace tb::shell {

struct MainState;

class WebLinks {
public:
    // Without a desktop nothing opens (tests that need no browser).
    WebLinks(ports::Desktop* desktop, const MainState& state)
        : desktop_(desktop),
          state_(state) {}

    // The address of `linkCode` (0 to 20) after `SiteBase`'s value; empty for any other code.
    // The values are put in as they are held.
    QString address(int linkCode) const;
    // Opens the page of `linkCode`; a code above 20 does nothing. The result is ignored.
    void open(int linkCode);

    // `SelectedSongId` and `SelectedSongLabel`, written by the list menus.
    QString selectedSongId;
    QString selectedSongLabel;

private:
    ports::Desktop* desktop_;
    const MainState& state_;
};

}  // namespace tb::shell
