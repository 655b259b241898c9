#pragma once
// The favourites section on screen: the favourites page's list over the current list's
// rows, double click and Enter to play a row; its page and status text go up by signals.

#include <QObject>

#include <optional>

namespace tb::catalogue {
struct CatalogueState;
}
namespace tb::favourites {
class FavouritesStore;
}
namespace tb::playback {
class Playback;
}

namespace tb::gui {

class FavouritesPage;

class FavouritesView : public QObject {
    Q_OBJECT
public:
    // Shows `store`'s rows in the page's list and connects it.
    FavouritesView(FavouritesPage& page, favourites::FavouritesStore& store, playback::Playback& playback,
                   catalogue::CatalogueState& catalogueState, QObject* parent = nullptr);

    // Double click, Enter or "立即播放": the play request of list 7 for the first
    // selected row, then that row is the only one marked.
    void playSelected();

    // "我的收藏": shows and focuses the section; loads the list when it has no rows yet.
    void showSection();
    // Status refresh: the section's status text, also on the status line.
    void refreshStatus();
    // Switch list to `name` (the "切换当前收藏夹为" items), then the status refresh.
    void switchList(const QString& name);

    // The favourites part of the login step: collects the list names, then loads the
    // current list with the now-playing row marked.
    void collectNames();
    void loadCurrentList();

signals:
    // Fires when the favourites page must come to the front of the list area.
    void pageRequested(QWidget* page);
    // Fires when the status line must show `text`.
    void statusText(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The first selected row, if any.
    std::optional<int> selectedRow() const;

    FavouritesPage& page_;
    favourites::FavouritesStore& store_;
    playback::Playback& playback_;
    catalogue::CatalogueState& catalogueState_;
};

}  // namespace tb::gui
