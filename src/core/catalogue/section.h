#pragma once
// The sections of the list page and what each one is, in one table that the views read.
// A new section is a new enum value and a new row of the table.

#include <QStringView>

#include <initializer_list>

namespace tb::catalogue {

// `SectionCode`: the sections of the list page. The play source of a song uses the same codes.
enum Section : int {
    NoSection = 0,
    SearchResults = 1,
    NewSongs = 2,
    Downloads = 3,
    Recommended = 4,
    Charts = 5,
    Radio = 6,
    Favourites = 7,
    Magazines = 8,
    GuideByLetter = 9,
    GuideByRegion = 10,
};

// What a section is.
struct SectionInfo {
    QStringView label;  // the status line's name of the section
    bool fetched;       // one of the catalogue's fetched lists: rows, a menu, Enter plays
    bool songList;      // its rows are songs: played, kept, downloaded, searched by singer
    bool paged;         // fetched a page at a time: 首页, 上页 and 下页 apply
};

// The row of `section`; a code out of range reads as `NoSection`'s.
const SectionInfo& sectionInfo(int section);

// The sections whose lists the catalogue fetches, in code order.
constexpr std::initializer_list<int> kFetchedSections{SearchResults, NewSongs, Recommended,
                                                      Charts,        Radio,    Magazines};

// `SearchKind`: which query the search-results section runs.
enum SearchKind : int {
    NoSearch = 0,
    Keyword = 1,
    MagazineSongs = 2,
    SingerSongs = 3,
    AlbumSongs = 4,
    CategorySongs = 5,
};

}  // namespace tb::catalogue
