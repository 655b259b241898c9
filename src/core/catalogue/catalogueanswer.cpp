#include "core/catalogue/catalogueanswer.h"

#include "core/catalogue/cataloguetexts.h"
#include "core/catalogue/section.h"
#include "core/shell/barfields.h"

#include "base/text.h"
#include "base/xmldocument.h"

namespace tb::catalogue {

namespace {

using base::XmlElement;
using Row = CatalogueListModel::Row;

// The item fields of one kind of list: the visible cells in order, then the two halves
// of the data string.
struct Fields {
    std::vector<std::string_view> cells;
    std::string_view id;
    std::string_view url;
};

const Fields& fieldsOf(int section) {
    static const Fields songs{{"Title", "Author", "Zhuanji", "View", "Shijian"}, "ID", "Url"};
    static const Fields radio{{"Title", "Intro", "View"}, "ID", "Url"};
    static const Fields magazines{{"Title", "Qihao", "Author", "View", "Shijian"}, "Id", "Ids"};
    if (section == Radio)
        return radio;
    if (section == Magazines)
        return magazines;
    return songs;
}

// A field's text: empty when the element is missing or empty; nullopt when it holds
// anything but character data, which ends the fill.
std::optional<QString> field(const XmlElement& item, std::string_view name) {
    const XmlElement e = item.child(name);
    if (!e)
        return QString();
    const auto text = e.plainText();
    if (!text)
        return std::nullopt;
    return QString::fromStdString(*text);
}

// Fills `answer` from a song, radio or magazine page; stops where the page is malformed.
void readSongPage(int section, const XmlElement& root, const QString& pageSize, Answer& answer) {
    const Fields& fields = fieldsOf(section);
    for (XmlElement page = root.firstChild(); page; page = page.nextSibling()) {
        if (page.attributeCount() < 3) {
            answer.complete = false;
            return;
        }
        const QString summary = pageSummary(section, QString::fromStdString(*page.attributeAt(0)),
                                            QString::fromStdString(*page.attributeAt(1)),
                                            QString::fromStdString(*page.attributeAt(2)), pageSize);
        for (XmlElement item = page.firstChild(); item; item = item.nextSibling()) {
            // The row is in the list before its cells are read: a bad field leaves it
            // with the cells read so far.
            Row& row = answer.rows.emplace_back();
            answer.summary = summary;
            for (std::string_view name : fields.cells) {
                auto text = field(item, name);
                if (!text) {
                    answer.complete = false;
                    return;
                }
                row.cells.append(*text);
            }
            const auto id = field(item, fields.id);
            const auto url = id ? field(item, fields.url) : std::nullopt;
            if (!url) {
                answer.complete = false;
                return;
            }
            // The id is cut off the entry at its first "|" and, kept, at the host marker.
            row.entry = shell::idField(*id) + QLatin1Char('|') + *url;
        }
    }
}

int singerList(const QString& sex) {
    if (sex == QStringLiteral("男歌手"))
        return 0;
    if (sex == QStringLiteral("女歌手"))
        return 1;
    if (sex == QStringLiteral("乐队组合"))
        return 2;
    return 3;
}

void readSingerGuide(const XmlElement& root, Answer& answer) {
    for (XmlElement group = root.firstChild(); group; group = group.nextSibling()) {
        answer.summary = sectionLabel(GuideByLetter);
        for (XmlElement singer = group.firstChild(); singer; singer = singer.nextSibling()) {
            const auto sex = field(singer, "Sex");
            if (!sex) {
                answer.complete = false;
                return;
            }
            Row& row = answer.singers[size_t(singerList(*sex))].emplace_back();
            const auto name = field(singer, "Singer");
            if (!name) {
                answer.complete = false;
                return;
            }
            row.cells.append(*name);
        }
    }
}

}  // namespace

Answer readAnswer(int section, std::string_view body, const QString& pageSize) {
    Answer answer;
    body = base::trim(body);
    const bool guide = section == GuideByLetter || section == GuideByRegion;
    if (!guide && body == "nill") {
        answer.kind = AnswerKind::NoResults;
        return answer;
    }
    if (!guide && body == "eof") {
        answer.kind = AnswerKind::PastLastPage;
        return answer;
    }
    const auto doc = base::XmlDocument::parse(body);
    if (!doc)
        return answer;
    answer.kind = AnswerKind::Page;
    if (guide)
        readSingerGuide(doc->root(), answer);
    else
        readSongPage(section, doc->root(), pageSize, answer);
    return answer;
}

}  // namespace tb::catalogue
