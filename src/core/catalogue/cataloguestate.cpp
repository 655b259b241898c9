#include "core/catalogue/cataloguestate.h"

namespace tb::catalogue {

int* CatalogueState::page(int section) {
    switch (section) {
    case SearchResults: return &searchPage;
    case NewSongs: return &newSongsPage;
    case Recommended: return &recommendedPage;
    case Charts: return &chartsPage;
    case Radio: return &radioPage;
    case Magazines: return &magazinesPage;
    default: return nullptr;
    }
}

QString& CatalogueState::sectionStatus(int section) {
    if (section == GuideByRegion)
        section = GuideByLetter;
    // No section has code 0: any code outside the table lands in that unused slot.
    if (section < 0 || section >= int(status_.size()))
        section = NoSection;
    return status_[size_t(section)];
}

}  // namespace tb::catalogue
