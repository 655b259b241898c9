/*
 * Connects the catalogue's models and shared state to its widgets and turns user actions into
 * fetches. The constructor binds each fetched section's list and the four singer lists to their
 * models, builds the context menus, then wires the signals. User actions write the search or
 * paging fields of catalogue_.state(), emit pageRequested for the page to show, and call
 * startFetch. startFetch pops up the loading panel, which stays until Catalogue signals
 * loadingDone. Double clicks, Enter and menu items share the same activate and search methods. The
 * list menu's items act on state().currentSection, so every path that shows a section also sets
 * it.
 */
#include "app/catalogue/catalogueview.h"

#include "app/catalogue/cataloguepages.h"
#include "app/catalogue/loadingpanel.h"
#include "app/catalogue/rowdelegate.h"
#include "app/catalogue/searchpage.h"
#include "app/widgets/listcolumns.h"
#include "app/widgets/listpage.h"
#include "core/catalogue/catalogue.h"
#include "core/catalogue/listmenu.h"
#include "core/catalogue/section.h"
#include "core/favourites/favouritecommands.h"
#include "core/favourites/favouritemenu.h"
#include "core/favourites/favouritesstore.h"
#include "core/playback/playback.h"
#include "core/shell/weblinks.h"

#include <QComboBox>
#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolTip>
#include <QTreeView>

#include <algorithm>

namespace tb::gui {
namespace {

using catalogue::CatalogueListModel;
namespace sec = catalogue;

// Compared against the search box's text: a click clears the box only while it holds this, and a
// search with it unchanged is refused.
const QString kSearchInitial = QStringLiteral(" 歌曲名/歌手名/专辑名");

using shell::LinkCode;
using shell::Notice;

QString sectionLabel(int section) {
    return catalogue::sectionInfo(section).label.toString();
}

// One of the catalogue's lists of songs (not the favourites): played, kept and downloaded from.
bool catalogueSongs(int section) {
    const catalogue::SectionInfo& info = catalogue::sectionInfo(section);
    return info.fetched && info.songList;
}

// The trim rule on text: blanks and control characters at both ends.
QString trimmed(const QString& text) {
    // Every code unit up to U+0020 counts as blank, so "\t abc\n" gives "abc". The ideographic
    // space U+3000 is above that bound and is kept.
    qsizetype from = 0, to = text.size();
    while (from < to && text[from].unicode() <= 0x20)
        ++from;
    while (to > from && text[to - 1].unicode() <= 0x20)
        --to;
    return text.mid(from, to - from);
}

// Only presses of Return or the keypad's Enter count; releases and other keys fall through.
bool isEnter(QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

}  // namespace

CatalogueView::CatalogueView(CataloguePages& pages, catalogue::Catalogue& catalogue,
                             playback::Playback& playback, shell::WebLinks& links,
                             std::function<void(Notice)> raiseNotice, QObject* parent)
    : QObject(parent),
      pages_(pages),
      catalogue_(catalogue),
      playback_(playback),
      links_(links),
      raiseNotice_(std::move(raiseNotice)) {
    // Each fetched section's list gets its model and a row delegate with the flag true; the singer
    // lists below get false.
    for (int section : catalogue::kFetchedSections) {
        ListColumns::setModel(view(section), catalogue_.list(section));
        view(section)->setItemDelegate(new RowDelegate(true, view(section)));
    }
    const QList<QTreeView*> singerLists = pages_.searchPage->singerLists();
    // singerLists() must hold at least four lists; list kind is paired with
    // catalogue_.singers(kind).
    for (int kind = 0; kind < 4; ++kind) {
        ListColumns::setModel(singerLists[kind], catalogue_.singers(kind));
        // Named as its header reads, without the spaces that centre it.
        QString caption = catalogue_.singers(kind)->columns().front().caption;
        // caption is a copy, so the model's header keeps its spaces.
        singerLists[kind]->setAccessibleName(caption.remove(QChar(0x3000)));
        singerLists[kind]->setItemDelegate(new RowDelegate(false, singerLists[kind]));
    }
    // The menus must exist before connectControls, whose context-menu lambdas capture the menu
    // pointers by value.
    buildMenus();
    connectControls();
}

QTreeView* CatalogueView::view(int section) const {
    return pages_.list(section);
}

void CatalogueView::buildMenus() {
    QWidget* owner = pages_.searchPage;
    // Every menu is a child of the search page and lives as long as it. prepareListMenu later
    // finds actions by the object names given here.
    listMenu_ = new QMenu(owner);
    listMenu_->setObjectName(QStringLiteral("list_pm"));
    auto add = [](QMenu* menu, const char* name, const QString& caption) {
        QAction* a = menu->addAction(caption);
        a->setObjectName(QLatin1String(name));
        return a;
    };
    connect(add(listMenu_, "maing_listplay", QStringLiteral("立即播放")), &QAction::triggered, this,
            &CatalogueView::playNow);
    // Left empty here; prepareListMenu fills it with the favourites lists each time the list menu
    // opens.
    keepMenu_ = listMenu_->addMenu(QStringLiteral("收藏选中的歌曲到"));
    keepMenu_->setObjectName(QStringLiteral("shoucangbiao"));
    keepMenu_->menuAction()->setObjectName(QStringLiteral("shoucangbiao"));
    listMenu_->addSeparator();
    // These paging items act on currentSection, and only when that section is paged.
    connect(add(listMenu_, "MenuItem6", QStringLiteral("回首页")), &QAction::triggered, this,
            &CatalogueView::firstPage);
    connect(add(listMenu_, "MenuItem7", QStringLiteral("上一页")), &QAction::triggered, this,
            &CatalogueView::previousPage);
    connect(add(listMenu_, "MenuItem8", QStringLiteral("下一页")), &QAction::triggered, this,
            &CatalogueView::nextPage);
    listMenu_->addSeparator();
    // The captions of this item, N32, Vip1 and free1 are rewritten for the selected song whenever
    // the menu opens.
    connect(add(listMenu_, "N28", QStringLiteral("搜索此歌手的所有歌曲")), &QAction::triggered, this,
            &CatalogueView::searchSelectedSinger);
    connect(add(listMenu_, "N32", QStringLiteral("搜索此专辑里的所有歌曲")), &QAction::triggered, this,
            &CatalogueView::searchSelectedAlbum);
    listMenu_->addSeparator();
    connect(add(listMenu_, "Vip1", QStringLiteral("直接下载")), &QAction::triggered, this,
            &CatalogueView::directDownloadRequested);
    connect(add(listMenu_, "free1", QStringLiteral("免费下载")), &QAction::triggered, this,
            [this] { links_.open(LinkCode::FreeDownload); });
    listMenu_->addSeparator();
    connect(add(listMenu_, "pinglun", QStringLiteral("浏览此歌曲评论")), &QAction::triggered, this,
            [this] { links_.open(LinkCode::SongPage); });
    listMenu_->addSeparator();
    connect(add(listMenu_, "N59", QStringLiteral("Mp3铃声、手机彩铃、手机图片、免费手机点歌")),
            &QAction::triggered, this, [this] { links_.open(LinkCode::Ringtones); });
    // Runs before each showing, so the captions and the favourites submenu match the selection at
    // that moment.
    connect(listMenu_, &QMenu::aboutToShow, this, &CatalogueView::prepareListMenu);

    radioMenu_ = new QMenu(owner);
    radioMenu_->setObjectName(QStringLiteral("diantai_pm"));
    // The radio and magazine menus name their section outright instead of reading currentSection.
    connect(add(radioMenu_, "MenuItem1", QStringLiteral("立即收听")), &QAction::triggered, this,
            [this] { activateList(sec::Radio); });
    radioMenu_->addSeparator();
    connect(add(radioMenu_, "N34", QStringLiteral("回首页")), &QAction::triggered, this,
            [this] { firstPageOf(sec::Radio); });
    connect(add(radioMenu_, "N36", QStringLiteral("上一页")), &QAction::triggered, this,
            [this] { previousPageOf(sec::Radio); });
    connect(add(radioMenu_, "N37", QStringLiteral("下一页")), &QAction::triggered, this,
            [this] { nextPageOf(sec::Radio); });
    radioMenu_->addSeparator();
    connect(add(radioMenu_, "N54", QStringLiteral("浏览此电台评论")), &QAction::triggered, this,
            [this] { openSelectedPage(sec::Radio, LinkCode::RadioPage); });

    magazineMenu_ = new QMenu(owner);
    magazineMenu_->setObjectName(QStringLiteral("zazhi_pm"));
    connect(add(magazineMenu_, "MenuItem3", QStringLiteral("搜索此杂志")), &QAction::triggered, this,
            [this] { activateList(sec::Magazines); });
    connect(add(magazineMenu_, "N5", QStringLiteral("浏览杂志详细内容")), &QAction::triggered, this,
            [this] { openSelectedPage(sec::Magazines, LinkCode::MagazinePage); });
    magazineMenu_->addSeparator();
    connect(add(magazineMenu_, "MenuItem16", QStringLiteral("回首页")), &QAction::triggered, this,
            [this] { firstPageOf(sec::Magazines); });
    connect(add(magazineMenu_, "MenuItem17", QStringLiteral("上一页")), &QAction::triggered, this,
            [this] { previousPageOf(sec::Magazines); });
    connect(add(magazineMenu_, "MenuItem18", QStringLiteral("下一页")), &QAction::triggered, this,
            [this] { nextPageOf(sec::Magazines); });
    magazineMenu_->addSeparator();
    connect(add(magazineMenu_, "N10", QStringLiteral("我要发布杂志")), &QAction::triggered, this,
            [this] { links_.open(LinkCode::PublishMagazine); });

    servicesMenu_ = new QMenu(owner);
    servicesMenu_->setObjectName(QStringLiteral("zonghe_pm"));
    // A table drives the services menu. Separators take no name or link, the one Downloads entry
    // emits downloadsRequested, and each page entry opens its own link.
    enum class Item { Page, Separator, Downloads };
    const struct {
        Item item;
        const char* name;
        const char* caption;
        LinkCode link;
    } services[] = {
        {Item::Page, "user_info", "个人信息中心", LinkCode::PersonalCentre},
        {Item::Page, "N40", "互动交流论坛", LinkCode::Forum},
        {Item::Separator, "", "", {}},
        {Item::Page, "vip2", "捐助Lyrafon", LinkCode::Donate},
        {Item::Page, "N43", "贡献排行榜", LinkCode::DonorsRanking},
        {Item::Separator, "", "", {}},
        {Item::Page, "broadcast", "传情信息台", LinkCode::MessageBoard},
        {Item::Separator, "", "", {}},
        {Item::Downloads, "download_button", "下载管理", {}},
        {Item::Separator, "", "", {}},
        {Item::Page, "up_music", "我要上传歌曲", LinkCode::UploadSong},
        {Item::Page, "N4", "我要上传歌词", LinkCode::UploadLyrics},
        {Item::Page, "N20", "我要发布杂志", LinkCode::PublishMagazine},
        {Item::Separator, "", "", {}},
        {Item::Page, "N42", "Lyrafon网站", LinkCode::Home},
    };
    for (const auto& entry : services) {
        if (entry.item == Item::Separator) {
            servicesMenu_->addSeparator();
            continue;
        }
        QAction* a = add(servicesMenu_, entry.name, QString::fromUtf8(entry.caption));
        if (entry.item == Item::Downloads)
            connect(a, &QAction::triggered, this, &CatalogueView::downloadsRequested);
        else
            connect(a, &QAction::triggered, this, [this, link = entry.link] { links_.open(link); });
    }
}

void CatalogueView::connectControls() {
    // The catalogue's status text replaces the status line directly.
    connect(&catalogue_, &catalogue::Catalogue::statusText, pages_.statusLine, &QLabel::setText);
    connect(&catalogue_, &catalogue::Catalogue::loadingDone, this, &CatalogueView::hideLoading);
    connect(&catalogue_, &catalogue::Catalogue::notice, this, [this](Notice code) { raiseNotice_(code); });

    for (int section : catalogue::kFetchedSections) {
        QTreeView* list = view(section);
        // A double click and Enter (through eventFilter) both end in activateList for the section.
        connect(list, &QTreeView::doubleClicked, this, [this, section] { activateList(section); });
        list->installEventFilter(this);
        list->setContextMenuPolicy(Qt::CustomContextMenu);
        // Radio and magazines get their own menus; every other fetched section shares listMenu_.
        QMenu* menu = section == sec::Radio       ? radioMenu_
                      : section == sec::Magazines ? magazineMenu_
                                                  : listMenu_;
        connect(list, &QTreeView::customContextMenuRequested, this,
                [list, menu](const QPoint& at) { menu->popup(list->viewport()->mapToGlobal(at)); });
    }
    // These two lists show no tooltip of their own, so the page's must not show through.
    for (QTreeView* list : {pages_.recommended->list(), pages_.radio->list()})
        list->viewport()->installEventFilter(this);

    for (QTreeView* list : pages_.searchPage->singerLists()) {
        // Singer lists belong to no section; the list itself is passed on.
        connect(list, &QTreeView::doubleClicked, this, [this, list] { activateSingerList(list); });
        list->installEventFilter(this);
    }

    // Enter in the box moves the focus to the field, and Enter in the field searches; see
    // eventFilter.
    pages_.searchPage->searchBox->installEventFilter(this);
    pages_.searchPage->searchField->installEventFilter(this);
    connect(pages_.searchPage->searchButton, &QPushButton::clicked, this, &CatalogueView::startSearch);
    for (QLabel* link : pages_.searchPage->letterLinks)
        connect(link, &QLabel::linkActivated, this, &CatalogueView::guideByLetter);
    for (QLabel* link : pages_.searchPage->regionLinks)
        connect(link, &QLabel::linkActivated, this, &CatalogueView::guideByRegion);
    for (QLabel* link : pages_.searchPage->categoryLinks)
        connect(link, &QLabel::linkActivated, this, &CatalogueView::searchCategory);
}

// Tests the event in a fixed order. Tooltips on the recommended and radio viewports are swallowed.
// A mouse press only clears the placeholder and passes on. Enter is mapped to the same action as
// the search button or a double click. Every other event is passed on untouched.
bool CatalogueView::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ToolTip &&
        (watched == pages_.recommended->list()->viewport() || watched == pages_.radio->list()->viewport())) {
        QToolTip::hideText();
        return true;
    }
    if (event->type() == QEvent::MouseButtonPress) {
        // Only the placeholder is cleared; text the user typed stays.
        if (watched == pages_.searchPage->searchBox && pages_.searchPage->searchBox->text() == kSearchInitial)
            pages_.searchPage->searchBox->clear();
        return false;
    }
    if (!isEnter(event))
        return false;
    if (watched == pages_.searchPage->searchBox) {
        pages_.searchPage->searchField->setFocus();
        return true;
    }
    if (watched == pages_.searchPage->searchField) {
        startSearch();
        return true;
    }
    for (int section : catalogue::kFetchedSections) {
        if (watched == view(section)) {
            activateList(section);
            // Returning true keeps the list from also handling Enter itself.
            return true;
        }
    }
    for (QTreeView* list : pages_.searchPage->singerLists()) {
        if (watched == list) {
            activateSingerList(list);
            return true;
        }
    }
    return false;
}

void CatalogueView::showPage(int section) {
    // Both guide sections share the search page.
    if (section == sec::GuideByLetter || section == sec::GuideByRegion)
        emit pageRequested(pages_.searchPage);
    else if (ListPage* page = pages_.page(section))
        emit pageRequested(page);
}

void CatalogueView::startFetch() {
    showLoading();
    catalogue_.fetch();
}

// Shows the section at once. The status line gets the section's saved status or, when none is
// saved, its label. A list already holding rows is shown without a new fetch; an empty one is
// fetched from page 1.
void CatalogueView::openSection(int section) {
    auto& state = catalogue_.state();
    showPage(section);
    state.currentSection = section;
    const QString status = state.sectionStatus(section);
    pages_.statusLine->setText(status.isEmpty() ? sectionLabel(section) : status);
    if (catalogue_.list(section) && catalogue_.list(section)->rowCount() > 0)
        return;
    // Sections without a page counter skip the reset and are still fetched.
    if (int* page = state.page(section))
        *page = 1;
    startFetch();
}

void CatalogueView::openSearchResults() {
    auto& state = catalogue_.state();
    showPage(sec::SearchResults);
    state.currentSection = sec::SearchResults;
    const QString status = state.sectionStatus(sec::SearchResults);
    pages_.statusLine->setText(status.isEmpty() ? sectionLabel(sec::SearchResults) : status);
}

void CatalogueView::openSearchPage() {
    showPage(sec::GuideByLetter);
    const QString status = catalogue_.state().sectionStatus(sec::GuideByLetter);
    pages_.statusLine->setText(status.isEmpty() ? sectionLabel(sec::GuideByLetter) : status);
}

void CatalogueView::openServicesMenu(QPoint buttonAt) {
    // The menu opens 80 pixels left of the given point and 240 above it.
    servicesMenu_->popup(buttonAt - QPoint(80, 240));
}

// step 0 goes to page 1, any negative step goes back one page, and any positive step goes forward
// one: from page 3, -1 or -5 both give 2. Going back from page 1 raises BeforeFirstPage and
// fetches nothing. A section without a counter does nothing.
void CatalogueView::page(int section, int step) {
    int* page = catalogue_.state().page(section);
    if (!page)
        return;
    if (step == 0) {
        *page = 1;
    } else if (step < 0) {
        if (*page <= 1) {
            raiseNotice_(Notice::BeforeFirstPage);
            return;
        }
        *page -= 1;
    } else {
        *page += 1;
    }
    startFetch();
}

// These follow currentSection and do nothing for a section that is not paged.
void CatalogueView::firstPage() {
    const int s = catalogue_.state().currentSection;
    if (catalogue::sectionInfo(s).paged)
        page(s, 0);
}

void CatalogueView::previousPage() {
    const int s = catalogue_.state().currentSection;
    if (catalogue::sectionInfo(s).paged)
        page(s, -1);
}

void CatalogueView::nextPage() {
    const int s = catalogue_.state().currentSection;
    if (catalogue::sectionInfo(s).paged)
        page(s, 1);
}

// The named section becomes current before paging, so a later list-menu action and the fetch both
// see it.
void CatalogueView::firstPageOf(int section) {
    catalogue_.state().currentSection = section;
    page(section, 0);
}

void CatalogueView::previousPageOf(int section) {
    catalogue_.state().currentSection = section;
    page(section, -1);
}

void CatalogueView::nextPageOf(int section) {
    catalogue_.state().currentSection = section;
    page(section, 1);
}

// With several rows selected, the lowest row number wins whatever order they were picked in: rows
// 7, 2 and 5 give 2.
std::optional<int> CatalogueView::selectedRow(QTreeView* list) const {
    if (!list->selectionModel())
        return std::nullopt;
    const QModelIndexList rows = list->selectionModel()->selectedRows();
    if (rows.isEmpty())
        return std::nullopt;
    int first = rows.first().row();
    for (const QModelIndex& i : rows)
        first = std::min(first, i.row());
    return first;
}

// Columns 1-3 hold title, singer and album; a radio row fills only the title.
std::optional<playback::PlayRow> CatalogueView::playRow(int section) const {
    const auto row = selectedRow(view(section));
    if (!row)
        return std::nullopt;
    const CatalogueListModel* model = catalogue_.list(section);
    playback::PlayRow out;
    out.entry = model->row(*row).entry;
    out.title = model->cell(*row, 1);
    out.singer = section == sec::Radio ? QString() : model->cell(*row, 2);
    out.album = section == sec::Radio ? QString() : model->cell(*row, 3);
    return out;
}

// Magazines start a search of their songs. Every other section asks playback to play the selected
// row. Except for radio, the list's icons are then reset and the selected row is marked as
// playing.
void CatalogueView::activateList(int section) {
    if (section == sec::Magazines) {
        // A magazine's songs are searched; the view is reported either way.
        if (const auto row = selectedRow(pages_.magazines->list())) {
            const QString entry = catalogue_.list(sec::Magazines)->row(*row).entry;
            auto& state = catalogue_.state();
            // The ids are what follows the first '|': "a|b" gives "b". Without a '|', indexOf
            // gives -1 and mid(0) returns the whole entry, which is why the contains test follows.
            state.searchMagazineIds = entry.mid(entry.indexOf(u'|') + 1);
            if (entry.contains(u'|') && !state.searchMagazineIds.isEmpty()) {
                state.searchKind = sec::MagazineSongs;
                showPage(sec::SearchResults);
                state.currentSection = sec::SearchResults;
                startFetch();
            }
        }
        // Playback is told of a magazine view even when no row is selected or no search starts.
        playback_.current().kind = catalogue::ItemKind::Magazine;
        playback_.report();
        return;
    }
    const auto row = playRow(section);
    // playRequest is called even without a selection, with an empty row.
    playback_.playRequest(section, row);
    if (section == sec::Radio)
        return;
    CatalogueListModel* model = catalogue_.list(section);
    model->setIcon(-1, CatalogueListModel::Plain);
    if (const auto selected = selectedRow(view(section)))
        model->setIcon(*selected, CatalogueListModel::NowPlaying);
}

// Resets the icons of every catalogue song list, not only the current one. It then activates the
// current section, which plays nothing unless that section is a catalogue song list.
void CatalogueView::playNow() {
    for (int section : catalogue::kFetchedSections)
        if (catalogueSongs(section))
            catalogue_.list(section)->setIcon(-1, CatalogueListModel::Plain);
    const int s = catalogue_.state().currentSection;
    if (catalogueSongs(s))
        activateList(s);
}

void CatalogueView::activateSingerList(QTreeView* list) {
    const auto row = selectedRow(list);
    if (!row)
        return;
    // Column 0 holds the name. It is trimmed, so a name of only blanks starts no search.
    const QString singer = trimmed(list->model()->index(*row, 0).data().toString());
    if (singer.isEmpty())
        return;
    auto& state = catalogue_.state();
    state.searchSinger = singer;
    state.currentSection = sec::SearchResults;
    // A new search always starts from page 1.
    state.searchPage = 1;
    state.searchKind = sec::SingerSongs;
    showPage(sec::SearchResults);
    startFetch();
}

void CatalogueView::startSearch() {
    auto& state = catalogue_.state();
    state.currentSection = sec::SearchResults;
    state.searchPage = 1;
    state.searchKind = sec::Keyword;
    const QString text = pages_.searchPage->searchBox->text();
    // Refused when the text is only blanks or still the placeholder. The state above is set either
    // way, so currentSection already names the search results.
    if (!trimmed(text).isEmpty() && text != kSearchInitial) {
        showPage(sec::SearchResults);
        startFetch();
    } else {
        raiseNotice_(Notice::SearchWordMissing);
    }
}

// No page request here: a guide fetch leaves the visible page as it is.
void CatalogueView::guideByLetter(const QString& letter) {
    catalogue_.state().guideLetter = letter;
    catalogue_.state().currentSection = sec::GuideByLetter;
    startFetch();
}

void CatalogueView::guideByRegion(const QString& region) {
    catalogue_.state().guideRegion = region;
    catalogue_.state().currentSection = sec::GuideByRegion;
    startFetch();
}

void CatalogueView::searchCategory(const QString& category) {
    auto& state = catalogue_.state();
    state.searchCategory = category;
    state.currentSection = sec::SearchResults;
    state.searchPage = 1;
    state.searchKind = sec::CategorySongs;
    showPage(sec::SearchResults);
    startFetch();
}

// cell is the column searched by, 2 for singer and 3 for album. Only a catalogue song list with a
// selected row qualifies, and search ignores an empty cell.
void CatalogueView::searchSelected(int cell, int kind) {
    const int s = catalogue_.state().currentSection;
    if (!catalogueSongs(s))
        return;
    const auto row = selectedRow(view(s));
    if (!row)
        return;
    search(kind, catalogue_.list(s)->cell(*row, cell));
}

void CatalogueView::searchSinger(const QString& singer) {
    search(sec::SingerSongs, singer);
}

void CatalogueView::searchAlbum(const QString& album) {
    search(sec::AlbumSongs, album);
}

void CatalogueView::search(int kind, const QString& value) {
    if (value.isEmpty())
        return;
    auto& state = catalogue_.state();
    (kind == sec::SingerSongs ? state.searchSinger : state.searchAlbum) = value;
    state.currentSection = sec::SearchResults;
    state.searchPage = 1;
    state.searchKind = kind;
    showPage(sec::SearchResults);
    startFetch();
}

void CatalogueView::searchSelectedSinger() {
    searchSelected(2, sec::SingerSongs);
}

void CatalogueView::searchSelectedAlbum() {
    searchSelected(3, sec::AlbumSongs);
}

// Either pointer may be null. Without a store the favourites submenu stays empty, and without
// commands adding does nothing.
void CatalogueView::setFavourites(favourites::FavouritesStore* store,
                                  favourites::FavouriteCommands* commands) {
    favourites_ = store;
    favouriteCommands_ = commands;
}

void CatalogueView::prepareListMenu() {
    const int s = catalogue_.state().currentSection;
    const bool songList = catalogueSongs(s);
    // Without a selected row the captions and fields keep what the last opening set.
    if (const auto row = songList ? selectedRow(view(s)) : std::nullopt) {
        // listMenuCaptions gives the per-song captions together with the song id and label that
        // links_ opens with.
        const CatalogueListModel& list = *catalogue_.list(s);
        const catalogue::SongCaptions captions = catalogue::listMenuCaptions(
            s, list.cell(*row, 1), list.cell(*row, 2), list.cell(*row, 3), list.row(*row).entry);
        listMenu_->findChild<QAction*>(QStringLiteral("N28"))->setText(captions.singerSearch);
        listMenu_->findChild<QAction*>(QStringLiteral("N32"))->setText(captions.albumSearch);
        listMenu_->findChild<QAction*>(QStringLiteral("Vip1"))->setText(captions.directDownload);
        listMenu_->findChild<QAction*>(QStringLiteral("free1"))->setText(captions.freeDownload);
        // These are set while the menu opens, before any of its link items can be triggered.
        links_.selectedSongId = captions.songId;
        links_.selectedSongLabel = captions.songLabel;
    }
    // Rebuilt from scratch each time, so names and check marks always follow the store.
    keepMenu_->clear();
    if (!favourites_)
        return;
    for (const favourites::ListMenuItem& item :
         favourites::listMenuItems(favourites_->names(), favourites_->currentList())) {
        QAction* a = keepMenu_->addAction(item.name);
        a->setCheckable(true);
        a->setChecked(item.checked);
        const QString target = item.name;
        // The name is captured by value because item lives only for this loop pass.
        connect(a, &QAction::triggered, this, [this, target] { addSelectionTo(target); });
    }
}

void CatalogueView::addSelectionTo(const QString& target) {
    const int s = catalogue_.state().currentSection;
    if (!favouriteCommands_ || !catalogue_.list(s) || !view(s) || !view(s)->selectionModel())
        return;
    // The whole selection model goes to the commands, unlike selectedRow, which keeps only the
    // lowest row.
    favouriteCommands_->addSelectedSongs(s, target, *catalogue_.list(s), *view(s)->selectionModel());
}

void CatalogueView::openSelectedPage(int section, LinkCode linkCode) {
    const auto row = selectedRow(view(section));
    if (!row)
        return;
    const QString entry = catalogue_.list(section)->row(*row).entry;
    // The id is what comes before the first '|'. An entry without one clears the id instead of
    // leaving the last song's.
    links_.selectedSongId = entry.contains(u'|') ? entry.left(entry.indexOf(u'|')) : QString();
    links_.open(linkCode);
}

void CatalogueView::showLoading() {
    // Paired with hideLoading, which runs on the catalogue's loadingDone signal.
    pages_.loading->popUp();
}

void CatalogueView::hideLoading() {
    pages_.loading->hide();
}

}  // namespace tb::gui
