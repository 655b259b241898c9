#pragma once
// The favourites section on screen: `shoucang_lv` over the current list's rows, double
// click and Enter to play a row, the section button and the status line.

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

class MainWindowUi;

class FavouritesView : public QObject {
    Q_OBJECT
public:
    // Shows `store`'s rows in `shoucang_lv` and connects the list and `shoucang_b`.
    FavouritesView(MainWindowUi& ui, favourites::FavouritesStore& store, playback::Playback& playback,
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

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The first selected row, if any.
    std::optional<int> selectedRow() const;

    MainWindowUi& ui_;
    favourites::FavouritesStore& store_;
    playback::Playback& playback_;
    catalogue::CatalogueState& catalogueState_;
};

}  // namespace tb::gui
