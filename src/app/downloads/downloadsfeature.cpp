/*
 * Joins the task list, the credit check and the downloads view into one feature, and wires their
 * signals to the window and its status line. "直接下载" runs in two steps. `startDirectDownload`
 * checks that a downloadable song is selected and then starts the credit check. The check's
 * `busyChanged` drives `showCreditCheck`, and its `enough` runs `addDirectDownload`, which takes
 * the same selection and adds the task. The wait cursor flag and the saved status text are shared
 * by `showCreditCheck` and `endWaitCursor`.
 */
#include "app/downloads/downloadsfeature.h"

#include "app/catalogue/cataloguepages.h"
#include "app/downloads/downloadspage.h"
#include "app/downloads/downloadsview.h"
#include "app/favourites/favouritespage.h"
#include "app/shell/mainwindow.h"
#include "core/catalogue/catalogue.h"
#include "core/catalogue/cataloguelistmodel.h"
#include "core/catalogue/section.h"
#include "core/config/sessionsettings.h"
#include "core/downloads/downloads.h"
#include "core/downloads/tallycheck.h"
#include "core/downloads/taskdata.h"
#include "core/downloads/transfertexts.h"
#include "core/favourites/favouritesstore.h"
#include "core/shell/weblinks.h"

#include <QApplication>
#include <QLabel>
#include <QTreeView>

#include <algorithm>
#include <filesystem>

namespace tb::gui {

DownloadsFeature::DownloadsFeature(const DownloadsParts& parts, const SongSources& songs, DownloadsPage& page,
                                   MainWindow& window, QLabel& status)
    : songs_(songs),
      settings_(*parts.settings),
      window_(window),
      status_(status),
      downloads_(std::make_unique<downloads::Downloads>(*parts.transfers, *parts.workers, *parts.notices,
                                                        *parts.hosts,
                                                        std::filesystem::path(parts.listFile.toStdString()))),
      tally_(std::make_unique<downloads::TallyCheck>(*parts.tallies, *parts.workers, *parts.notices,
                                                     *parts.hosts, *parts.user)) {
    favourites::FavouritesStore* store = songs_.favourites;
    // The view is made in the body because it needs `downloads_` to be built first. The two
    // lambdas keep the store pointer and are read each time the menu opens, so the store has to
    // stay alive while the view can open its menu.
    view_ = std::make_unique<DownloadsView>(
        page, *downloads_, *parts.prompts, *parts.desktop, [store] { return store->names(); },
        [store] { return store->currentList(); });
    connect(view_.get(), &DownloadsView::pageRequested, &window, &MainWindow::showPage);
    connect(view_.get(), &DownloadsView::statusText, &status, &QLabel::setText);
    connect(view_.get(), &DownloadsView::webPageRequested, this,
            [links = parts.links](shell::LinkCode code) { links->open(code); });
    connect(tally_.get(), &downloads::TallyCheck::busyChanged, this, &DownloadsFeature::showCreditCheck);
    connect(tally_.get(), &downloads::TallyCheck::enough, this, &DownloadsFeature::addDirectDownload);
}

// A check still running when the feature goes would otherwise leave its override cursor on the
// whole application.
DownloadsFeature::~DownloadsFeature() {
    endWaitCursor();
}

void DownloadsFeature::startDirectDownload() {
    // The check costs the account a 星钻: none without a song to download.
    if (!selectedSong(false))
        return;
    // The selection is left in place here (`take` is false), so that `addDirectDownload` finds the
    // same row once the check reports enough credit.
    tally_->start();
}

void DownloadsFeature::showCreditCheck(bool busy) {
    // The window takes no input meanwhile; the pointer and the status line say why.
    window_.setEnabled(!busy);
    if (busy) {
        // The text saved here is restored when the check ends without showing the downloads.
        statusBeforeCheck_ = status_.text();
        status_.setText(downloads::tallyWaitText());
        // Qt stacks override cursors and each restore pops only one, so the flag makes sure a
        // repeated busy report pushes no second cursor.
        if (!waitCursor_)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        waitCursor_ = true;
        return;
    }
    // "enough" has shown the downloads by now; otherwise the line goes back to what it said.
    if (status_.text() == downloads::tallyWaitText())
        status_.setText(statusBeforeCheck_);
    endWaitCursor();
}

void DownloadsFeature::endWaitCursor() {
    // Only a cursor this feature pushed is popped, so calling this from both `showCreditCheck` and
    // the destructor is harmless.
    if (waitCursor_)
        QApplication::restoreOverrideCursor();
    waitCursor_ = false;
}

void DownloadsFeature::showSection() {
    // The downloads become `CurrentSection` before the view brings its page forward and shows the
    // status text.
    songs_.catalogue->state().currentSection = catalogue::Downloads;
    view_->showSection();
}

void DownloadsFeature::addDirectDownload() {
    // The song is read again and taken off the selection. If the row is gone since the check
    // started, the optional is empty and is handed to `addTask` as it is.
    downloads_->addTask(selectedSong(true), settings_.downloadDir());
    showSection();
}

std::optional<downloads::SongRow> DownloadsFeature::selectedSong(bool take) {
    const int section = songs_.catalogue->state().currentSection;
    const catalogue::SectionInfo& info = catalogue::sectionInfo(section);
    // Sections without a song list have nothing to download.
    if (!info.songList)
        return std::nullopt;
    // Fetched sections read the catalogue's list widget and model for that section; any other song
    // list is the favourites page with the favourites rows.
    QTreeView* list = info.fetched ? songs_.pages->list(section) : songs_.favouritesPage->list();
    const catalogue::CatalogueListModel* model =
        info.fetched ? songs_.catalogue->list(section) : &songs_.favourites->rows();
    if (!list || !model || !list->selectionModel())
        return std::nullopt;
    QModelIndexList selected = list->selectionModel()->selectedRows();
    if (selected.isEmpty())
        return std::nullopt;
    // `selectedRows` follows the order of selection, not of the rows. For example, selecting row 5
    // and then row 2 gives 5 first; after sorting, row 2 is taken.
    std::sort(selected.begin(), selected.end(),
              [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    const QModelIndex first = selected.first();
    // The selection can name a row the model no longer has, and reading a cell there would run
    // past its rows.
    if (first.row() >= model->rowCount())
        return std::nullopt;
    // The cells after the icon column: 1 "歌曲名称", 2 "歌手名称".
    downloads::SongRow song{model->cell(first.row(), 2), model->cell(first.row(), 1),
                            model->row(first.row()).entry};
    // A local favourites song has no address on the file host: nothing to download.
    if (downloads::addressOfEntry(song.entry).isEmpty())
        return std::nullopt;
    // Only the first row is deselected. With rows 2 and 5 selected, one direct download takes row
    // 2 and a following one takes row 5.
    if (take)
        list->selectionModel()->select(first, QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
    return song;
}

}  // namespace tb::gui
