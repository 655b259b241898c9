/*
 * Builds the favourites list commands and the local song import from one set of shared parts,
 * gives both to the favourites view and wires their signals to it. Status text from either object
 * goes to the view. Both objects' requests to close the lyrics window are re-emitted as this
 * object's single signal. The import's busy state drives an application-wide wait cursor, which
 * the destructor takes down if it is still up.
 */
#include "app/favourites/favouritesfeature.h"

#include "app/favourites/favouritesview.h"
#include "core/favourites/favouritecommands.h"
#include "core/favourites/localimport.h"
#include "core/playback/playback.h"

#include <QApplication>

namespace tb::gui {

FavouritesFeature::FavouritesFeature(const FavouritesParts& parts, FavouritesView& view)
    : commands_(std::make_unique<favourites::FavouriteCommands>(
          *parts.store, *parts.prompts, *parts.desktop, *parts.workers,
          [playback = parts.playback] { return playback->current().entry; })),
      import_(std::make_unique<favourites::LocalImport>(*parts.store, *parts.tags, *parts.prompts,
                                                        *parts.workers)) {
    using favourites::FavouriteCommands;
    using favourites::LocalImport;
    // The view builds its menu and drag inside this call and uses both objects as receivers there,
    // so it must come after they exist.
    view.setCommands(*commands_, *import_, *parts.links);
    connect(commands_.get(), &FavouriteCommands::statusRefreshed, &view, &FavouritesView::showStatus);
    connect(commands_.get(), &FavouriteCommands::sectionStatusChanged, &view,
            &FavouritesView::setSectionStatus);
    connect(import_.get(), &LocalImport::statusRefreshed, &view, &FavouritesView::showStatus);
    connect(commands_.get(), &FavouriteCommands::lyricsWindowCloseRequested, this,
            &FavouritesFeature::lyricsWindowCloseRequested);
    connect(import_.get(), &LocalImport::lyricsWindowCloseRequested, this,
            &FavouritesFeature::lyricsWindowCloseRequested);
    // The override cursor is a stack, so every set needs one restore; waitCursor_ ignores a
    // repeated busy state, which keeps the sets and restores paired.
    connect(import_.get(), &LocalImport::busyChanged, this, [this](bool busy) {
        if (busy == waitCursor_)
            return;
        waitCursor_ = busy;
        if (busy)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QApplication::restoreOverrideCursor();
    });
}

// A teardown during an import would otherwise leave the wait cursor on for good.
FavouritesFeature::~FavouritesFeature() {
    if (waitCursor_)
        QApplication::restoreOverrideCursor();
}

}  // namespace tb::gui
