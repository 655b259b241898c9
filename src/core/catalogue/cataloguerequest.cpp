/*
 * Builds a fetch address by switching on the current section (and, for search results, the search
 * kind) to a service path and query, then prefixing the service base. Text from the window or the
 * state is converted to GBK bytes. Keyword, singer, album and category text is also
 * percent-encoded, while magazine ids, guide letter and region, and the page size go out as raw
 * GBK.
 */
#include "core/catalogue/cataloguerequest.h"

#include "base/gbk.h"
#include "base/percentencode.h"
#include "base/text.h"

namespace tb::catalogue {

namespace {

std::string gbk(const QString& text) {
    return base::toGbk(text.toStdString());
}

// Query text that the service wants percent-encoded.
std::string encoded(const QString& text) {
    return base::percentEncode(gbk(text));
}

// Page number, "&n=", page size: the tail of every paged query.
std::string paging(int page, const FetchInputs& inputs) {
    // Page 2 with page size "50" gives "2&n=50"; each caller writes the "p=" in front.
    return std::to_string(page) + "&n=" + gbk(inputs.pageSize);
}

std::optional<std::string> pathAndQuery(const CatalogueState& s, const FetchInputs& in) {
    switch (s.currentSection) {
    case SearchResults:
        switch (s.searchKind) {
        case Keyword: {
            // Blanks and control bytes go at both ends; a blank inside is encoded.
            const std::string keyword(base::trim(gbk(in.keyword)));
            return "get_q.php?q=" + base::percentEncode(keyword) + "&q_by=" + std::to_string(in.field) +
                   "&p=" + paging(s.searchPage, in);
        }
        // Magazine songs are not paged: the whole id list is sent unencoded.
        case MagazineSongs: return "get_zazhi.php?ids=" + gbk(s.searchMagazineIds);
        case SingerSongs:
            return "get_zhijie.php?q=" + encoded(s.searchSinger) + "&q_by=0&p=" + paging(s.searchPage, in);
        case AlbumSongs:
            return "get_zhijie.php?q=" + encoded(s.searchAlbum) + "&q_by=1&p=" + paging(s.searchPage, in);
        case CategorySongs:
            return "get_fenlei.php?fenlei=" + encoded(s.searchCategory) + "&p=" + paging(s.searchPage, in);
        // A search kind outside the five gives nullopt, so no request is built.
        default: return std::nullopt;
        }
    case NewSongs: return "get_xinge.php?p=" + paging(s.newSongsPage, in);
    case Recommended: return "get_tuijian.php?p=" + paging(s.recommendedPage, in);
    case Charts: return "get_paihang.php?p=" + paging(s.chartsPage, in);
    case Radio: return "get_diantai.php?p=" + paging(s.radioPage, in);
    case Magazines: return "get_zazhi_list.php?p=" + paging(s.magazinesPage, in);
    case GuideByLetter: return "getgeshou_zimu.php?zimu=" + gbk(s.guideLetter);
    case GuideByRegion: return "getgeshou_diqu.php?diqu=" + gbk(s.guideRegion);
    default: return std::nullopt;
    }
}

}  // namespace

std::optional<std::string> requestUrl(const QString& serviceBase, const CatalogueState& state,
                                      const FetchInputs& inputs) {
    auto path = pathAndQuery(state, inputs);
    if (!path)
        return std::nullopt;
    // No separator is added, so `serviceBase` must already end where the path begins.
    return serviceBase.toStdString() + *path;
}

}  // namespace tb::catalogue
