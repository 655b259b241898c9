#pragma once
// What the commands write before a fetch and the fetch reads when it starts.
// Owned by the main window; used on the UI thread only.

#include "core/catalogue/section.h"

#include <QString>

#include <array>

namespace tb::catalogue {

struct CatalogueState {
    int currentSection = NoSection;  // `CurrentSection`
    int searchKind = NoSearch;       // `SearchKind`
    int searchPage = 0;              // `SearchPage`
    int newSongsPage = 0;            // `NewSongsPage`
    int recommendedPage = 0;         // `RecommendedPage`
    int chartsPage = 0;              // `ChartsPage`
    int radioPage = 0;               // `RadioPage`
    int magazinesPage = 0;           // `MagazinesPage`
    QString searchMagazineIds;       // `SearchMagazineIds`
    QString searchSinger;            // `SearchSinger`
    QString searchAlbum;             // `SearchAlbum`
    QString searchCategory;          // `SearchCategory`
    QString guideLetter;             // `GuideLetter`
    QString guideRegion;             // `GuideRegion`

    // The page number of a paged section (1, 2, 4, 5, 6, 8); nullptr for the others.
    int* page(int section);

    // `SectionStatus` of a section; 9 and 10 share one text.
    QString& sectionStatus(int section);

private:
    std::array<QString, 11> status_;
};

}  // namespace tb::catalogue
