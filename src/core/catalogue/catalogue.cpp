#include "core/catalogue/catalogue.h"

#include "core/catalogue/catalogueanswer.h"
#include "core/catalogue/cataloguetexts.h"
#include "core/ports/httpclient.h"
#include "core/shell/workers.h"

namespace tb::catalogue {

namespace {

bool isGuide(int section) {
    return section == GuideByLetter || section == GuideByRegion;
}

// The list a section fills; the two guides fill the same singer lists.
size_t listOf(int section) {
    return size_t(isGuide(section) ? GuideByLetter : section);
}

}  // namespace

// Everything one fetch needs, taken on the UI thread when it starts.
struct Catalogue::Fetch {
    int section = NoSection;            // the section it fetches
    int kind = NoSearch;                // `SearchKind` in section 1
    size_t list = 0;                    // its slot in generation_ and newest_
    quint64 generation = 0;             // its number among the fetches of that list
    std::string url;                    // the request; empty when none is sent
    QString pageSize;                   // the songs-per-page text, for the summary
    ports::HttpClient* http = nullptr;  // the catalogue's client
    std::stop_source stop;              // set when superseded or when the program ends
};

Catalogue::Catalogue(ports::HttpClient& http, shell::Workers& workers, std::function<FetchInputs()> inputs,
                     QObject* parent)
    : QObject(parent),
      http_(http),
      workers_(workers),
      inputs_(std::move(inputs)),
      link_(Link::to(this)) {
    for (int section : {SearchResults, NewSongs, Recommended, Charts})
        lists_[size_t(section)] = std::make_unique<CatalogueListModel>(CatalogueListModel::songColumns());
    lists_[Radio] = std::make_unique<CatalogueListModel>(CatalogueListModel::radioColumns());
    lists_[Magazines] = std::make_unique<CatalogueListModel>(CatalogueListModel::magazineColumns());
    const QString captions[] = {QStringLiteral("　　　　　男歌手"), QStringLiteral("　　　　　女歌手"),
                                QStringLiteral("　　　　乐队组合"), QStringLiteral("　　　　　未分类")};
    for (size_t i = 0; i < singers_.size(); ++i)
        singers_[i] =
            std::make_unique<CatalogueListModel>(CatalogueListModel::singerColumns(captions[i]), false);
}

Catalogue::~Catalogue() {
    link_->cut();
    for (auto& newest : newest_) {
        if (auto fetch = newest.lock())
            fetch->stop.request_stop();
    }
}

CatalogueListModel* Catalogue::list(int section) const {
    if (section < 0 || size_t(section) >= lists_.size())
        return nullptr;
    return lists_[size_t(section)].get();
}

void Catalogue::fetch() {
    const int section = state_.currentSection;
    if (!isFetched(section))
        return;
    auto fetch = std::make_shared<Fetch>();
    fetch->section = section;
    fetch->kind = section == SearchResults ? state_.searchKind : NoSearch;
    fetch->list = listOf(section);
    fetch->generation = ++generation_[fetch->list];
    if (auto older = newest_[fetch->list].lock())
        older->stop.request_stop();
    newest_[fetch->list] = fetch;

    const FetchInputs inputs = inputs_ ? inputs_() : FetchInputs{};
    fetch->pageSize = inputs.pageSize;
    fetch->http = &http_;
    auto url = requestUrl(serviceBase_, state_, inputs);
    if (!url) {
        // A search of no kind yet: nothing is sent and no text written, the list just empties.
        handOver(link_, fetch, [fetch](Catalogue& c) {
            emit c.loadingDone();
            c.emptyLists(*fetch);
        });
        return;
    }
    fetch->url = std::move(*url);
    workers_.start([link = link_, fetch](std::stop_token stop) { run(link, fetch, stop); });
}

void Catalogue::run(const std::shared_ptr<Link>& link, const std::shared_ptr<Fetch>& fetch,
                    std::stop_token stop) {
    // The end of the program aborts the transfer like a newer fetch does.
    std::stop_callback relay(stop, [fetch] { fetch->stop.request_stop(); });
    const int section = fetch->section;

    handOver(link, fetch,
             [fetch](Catalogue& c) { emit c.statusText(gettingText(fetch->section, fetch->kind)); });

    ports::HttpRequest request;
    request.url = fetch->url;
    // A page past the limit fails like one that never came.
    request.maxBody = ports::kWholeAnswerLimit;
    const ports::HttpResponse response = fetch->http->send(request, fetch->stop.get_token());
    if (fetch->stop.stop_requested())
        return;  // superseded or ending: nothing of this fetch would show anyway
    if (!response.ok) {
        handOver(link, fetch, [fetch](Catalogue& c) {
            emit c.loadingDone();
            if (c.state_.currentSection == fetch->section)
                emit c.statusText(timeoutText(fetch->section));
            c.emptyLists(*fetch);
        });
        return;
    }
    handOver(link, fetch, [fetch](Catalogue& c) {
        emit c.loadingDone();
        if (c.state_.currentSection == fetch->section)
            emit c.statusText(analysingText(fetch->section, fetch->kind));
    });

    auto answer = std::make_shared<Answer>(readAnswer(section, response.body, fetch->pageSize));
    if (fetch->stop.stop_requested())
        return;
    switch (answer->kind) {
    case AnswerKind::NoResults:
    case AnswerKind::PastLastPage: {
        const shell::Notice code =
            answer->kind == AnswerKind::NoResults ? shell::Notice::NothingFound : shell::Notice::PastLastPage;
        handOver(link, fetch, [fetch, code](Catalogue& c) {
            emit c.notice(code);
            c.restoreStatus(*fetch);
        });
        return;
    }
    case AnswerKind::NotXml: return;  // lists and summary stay; the status line keeps the analysing text
    case AnswerKind::Page:
        // One piece for the whole answer: the list never shows half of it.
        handOver(link, fetch, [fetch, answer](Catalogue& c) {
            if (isGuide(fetch->section)) {
                for (size_t i = 0; i < c.singers_.size(); ++i)
                    c.singers_[i]->setRows(std::move(answer->singers[i]));
            } else {
                c.lists_[fetch->list]->setRows(std::move(answer->rows));
            }
            if (answer->summary)
                c.state_.sectionStatus(fetch->section) = *answer->summary;
            emit c.listChanged(fetch->section);
            if (answer->complete)
                c.restoreStatus(*fetch);
        });
        return;
    }
}

void Catalogue::handOver(const std::shared_ptr<Link>& link, const std::shared_ptr<Fetch>& fetch,
                         std::function<void(Catalogue&)> step) {
    // A step of a fetch that a newer one of the same list has replaced is dropped.
    link->handOver([fetch, step = std::move(step)](Catalogue& c) {
        if (c.generation_[fetch->list] == fetch->generation)
            step(c);
    });
}

void Catalogue::restoreStatus(const Fetch& fetch) {
    if (state_.currentSection == fetch.section)
        emit statusText(state_.sectionStatus(fetch.section));
}

void Catalogue::emptyLists(const Fetch& fetch) {
    if (isGuide(fetch.section)) {
        for (auto& singers : singers_)
            singers->clear();
    } else {
        lists_[fetch.list]->clear();
    }
    emit listChanged(fetch.section);
}

}  // namespace tb::catalogue
