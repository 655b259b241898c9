#pragma once
// The catalogue: its state, its lists and the fetch of one catalogue page.
//
// A command writes the state, shows the loading indicator and calls fetch(). The fetch
// runs on a worker thread: it builds the request, sends it, recognises "nill" and "eof"
// and parses the page; every change of what is shown is handed back to the UI thread,
// in order, through the signals below.
//
// Overlapping fetches: a later fetch of the same list supersedes the earlier one. The
// earlier one's transfer is aborted, and whatever it still hands over is dropped on the
// UI thread (status texts, notices, rows, its `SectionStatus` and loadingDone alike), so
// two answers never mix in one list. Dropping loadingDone is sound: the newer fetch always
// ends with one of its own. Sections 9 and 10 share the singer lists, so they count as one
// list; fetches of different lists never touch each other.

#include "core/catalogue/cataloguelistmodel.h"
#include "core/catalogue/cataloguerequest.h"
#include "core/catalogue/cataloguestate.h"
#include "core/shell/notices.h"
#include "core/shell/uilink.h"

#include <QObject>
#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <stop_token>

namespace tb::ports {
class HttpClient;
}
namespace tb::shell {
class Workers;
}

namespace tb::catalogue {

class Catalogue : public QObject {
    Q_OBJECT
public:
    // `http` is the catalogue's client; `inputs` is asked on the UI thread when a fetch starts.
    Catalogue(ports::HttpClient& http, shell::Workers& workers, std::function<FetchInputs()> inputs,
              QObject* parent = nullptr);
    ~Catalogue() override;

    CatalogueState& state() { return state_; }
    // `ServiceBase`, ending with "/".
    void setServiceBase(const QString& base) { serviceBase_ = base; }

    // The list of section 1, 2, 4, 5, 6 or 8; nullptr for any other.
    CatalogueListModel* list(int section) const;
    // The singer lists: 0 male, 1 female, 2 groups, 3 unclassified.
    CatalogueListModel* singers(int kind) const { return singers_[size_t(kind)].get(); }

    // Starts a fetch of `CurrentSection` as the state says now. Nothing waits for it.
    void fetch();

signals:
    // Fires when the status line must show `text` (guard by `CurrentSection` already applied).
    void statusText(const QString& text);
    // Fires when a fetch has its answer or failed: the loading indicator goes.
    void loadingDone();
    // Fires when the fetch raises a notice (NothingFound, PastLastPage).
    void notice(tb::shell::Notice code);
    // Fires after a section's list has been refilled or emptied by a fetch; for sections
    // 9 and 10 (the fetch's own code) all four singer lists were refilled or emptied.
    void listChanged(int section);

private:
    struct Fetch;
    using Link = shell::UiLink<Catalogue>;
    // The worker's steps; touches nothing of this object but through `link`.
    static void run(const std::shared_ptr<Link>& link, const std::shared_ptr<Fetch>& fetch,
                    std::stop_token stop);
    // Hands `step` to the UI thread, where it runs only if `fetch` is still its list's newest.
    static void handOver(const std::shared_ptr<Link>& link, const std::shared_ptr<Fetch>& fetch,
                         std::function<void(Catalogue&)> step);
    // Step 8: the section's `SectionStatus` into the status line if the section is on show.
    void restoreStatus(const Fetch& fetch);
    // Empties the list(s) of the fetch's section and says so.
    void emptyLists(const Fetch& fetch);

    ports::HttpClient& http_;
    shell::Workers& workers_;
    std::function<FetchInputs()> inputs_;
    CatalogueState state_;
    QString serviceBase_;
    std::array<std::unique_ptr<CatalogueListModel>, 11> lists_;
    std::array<std::unique_ptr<CatalogueListModel>, 4> singers_;
    std::array<quint64, 11> generation_{};         // the newest fetch of each list
    std::array<std::weak_ptr<Fetch>, 11> newest_;  // that fetch, to abort when superseded
    std::shared_ptr<Link> link_;                   // how workers reach this object; cut when it goes
};

}  // namespace tb::catalogue
