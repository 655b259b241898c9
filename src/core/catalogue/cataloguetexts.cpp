/*
 * Builds the status-line texts of a catalogue fetch from a section number and, for search results,
 * the search kind. Each text starts from sectionLabel(). The getting and analysing texts share one
 * builder that differs only in its verb. pageSummary picks a counting unit per section before
 * joining the page attributes.
 */
#include "core/catalogue/cataloguetexts.h"

#include "core/catalogue/section.h"

namespace tb::catalogue {

namespace {

// What a search of each kind goes by, in the search texts.
QString searchBasis(int kind) {
    // Any kind outside the five gives an empty basis, which makes stepText return nothing.
    switch (kind) {
    case Keyword: return QStringLiteral("关键词");
    case MagazineSongs: return QStringLiteral("音乐杂志");
    case SingerSongs: return QStringLiteral("歌手");
    case AlbumSongs: return QStringLiteral("专辑");
    case CategorySongs: return QStringLiteral("分类");
    default: return {};
    }
}

// The text of the getting or analysing step, which differ only in their verb.
QString stepText(int section, int kind, const QString& verb) {
    const QString head = sectionLabel(section) + QStringLiteral(" : ");
    switch (section) {
    case SearchResults: {
        const QString basis = searchBasis(kind);
        // An unknown search kind yields no text at all, rather than a label with a blank basis.
        if (basis.isEmpty())
            return {};
        return head + QStringLiteral("正在根据") + basis + verb + QStringLiteral("数据,请稍候...");
    }
    case NewSongs:
    case Recommended:
    // These three sections share the plain wording; radio and magazines name what is loaded.
    case Charts: return head + QStringLiteral("正在") + verb + QStringLiteral("数据,请稍候...");
    case Radio: return head + QStringLiteral("正在") + verb + QStringLiteral("电台数据,请稍候...");
    case Magazines: return head + QStringLiteral("正在") + verb + QStringLiteral("音乐杂志列表,请稍候...");
    case GuideByLetter:
        return head + QStringLiteral("正在按字母") + verb + QStringLiteral("歌手列表,请稍候...");
    case GuideByRegion:
        return head + QStringLiteral("正在按地区") + verb + QStringLiteral("歌手列表,请稍候...");
    default: return {};
    }
}

}  // namespace

QString sectionLabel(int section) {
    switch (section) {
    case SearchResults: return QStringLiteral("　[搜索结果]");
    case NewSongs: return QStringLiteral("　[新歌上榜]");
    case Recommended: return QStringLiteral("　[金曲推荐]");
    case Charts: return QStringLiteral("　[歌曲排行]");
    case Radio: return QStringLiteral("　[音乐电台]");
    case Favourites: return QStringLiteral("　[我的收藏]");
    case Magazines: return QStringLiteral("　[音乐杂志]");
    // Both guide sections share one label, as they share one status slot in CatalogueState.
    case GuideByLetter:
    case GuideByRegion: return QStringLiteral("　[音乐搜索/歌手向导/分类向导]");
    default: return {};
    }
}

QString gettingText(int section, int kind) {
    return stepText(section, kind, QStringLiteral("获取"));
}

QString analysingText(int section, int kind) {
    return stepText(section, kind, QStringLiteral("分析"));
}

// Favourites has a label but is not listed, so timeoutText gives it nothing.
bool isFetched(int section) {
    switch (section) {
    case SearchResults:
    case NewSongs:
    case Recommended:
    case Charts:
    case Radio:
    case Magazines:
    case GuideByLetter:
    case GuideByRegion: return true;
    default: return false;
    }
}

QString timeoutText(int section) {
    return isFetched(section) ? sectionLabel(section) + QStringLiteral(" : 请求超时,请重试...") : QString();
}

QString pageSummary(int section, const QString& total, const QString& page, const QString& pages,
                    const QString& pageSize) {
    QString unit;
    switch (section) {
    case SearchResults:
    case NewSongs:
    case Recommended:
    case Charts: unit = QStringLiteral("首"); break;
    case Radio: unit = QStringLiteral("个"); break;
    case Magazines: unit = QStringLiteral("期"); break;
    // Guide and favourite sections get no summary.
    default: return {};
    }
    return sectionLabel(section) + QStringLiteral(" : 第") + page + QStringLiteral("/") + pages +
           QStringLiteral("页　每页") + pageSize + unit + QStringLiteral("　共有") + total + unit;
}

}  // namespace tb::catalogue
