#pragma once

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
