// Answers of the service read into rows: song pages, singer guides and the plain words.

#include "core/catalogue/catalogueanswer.h"

#include "base/gbk.h"
#include "core/catalogue/section.h"
#include "core/downloads/taskdata.h"
#include "core/playback/songentry.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>

namespace tb::catalogue {
namespace {

// Page size handed to readAnswer; it reappears as 每页30 in the expected summaries.
const QString kThirty = QStringLiteral("30");

// A page as the service sends it: GBK bytes under a GBK declaration.
std::string gbkPage(const std::string& utf8Body) {
    // The declaration is ASCII, so converting it together with the body leaves it readable as
    // written.
    return base::toGbk("<?xml version=\"1.0\" encoding=\"GBK\"?>\r\n" + utf8Body);
}

// Fields follow a fixed order and derive from id: id "2" gives Author 歌手2, Zhuanji 专辑2, View 92,
// Shijian 2007-01-02 and Url music/2.wma; only the first character of id goes into the date, so
// "10" still yields 2007-01-01.
std::string song(const std::string& id, const std::string& title, const std::string& extra = {}) {
    return "<item><ID>" + id + "</ID><Title>" + title + "</Title><Author>歌手" + id +
           "</Author><Zhuanji>专辑" + id + "</Zhuanji><View>9" + id + "</View><Shijian>2007-01-0" +
           id.substr(0, 1) + "</Shijian><Url>music/" + id + ".wma</Url>" + extra + "</item>";
}

// The five cells expected for song(id, title); ID and Url are left out here because they go into
// the entry.
QStringList cells(const std::string& id, const std::string& title) {
    return {QString::fromStdString(title), QString::fromStdString("歌手" + id),
            QString::fromStdString("专辑" + id), QString::fromStdString("9" + id),
            QString::fromStdString("2007-01-0" + id.substr(0, 1))};
}

TEST(CatalogueAnswer, TwoPageElementsFillOneListInDocumentOrder) {
    const std::string body =
        gbkPage("<list>\r\n <page a=\"352\" b=\"1\" c=\"12\">" + song("1", "第一首") + song("2", "第二首") +
                "</page>\r\n <page x=\"10\" y=\"2\" z=\"3\">" + song("3", "第三首") + "</page></list>");
    // The summary comes from the second page element: its first attribute gives the total (10),
    // the second the current page (2) and the third the page count (3).
    const Answer a = readAnswer(NewSongs, body, kThirty);
    EXPECT_EQ(a.kind, AnswerKind::Page);
    EXPECT_TRUE(a.complete);
    ASSERT_EQ(a.rows.size(), 3u);
    EXPECT_EQ(a.rows[0].cells, cells("1", "第一首"));
    // An entry is the item's ID and Url joined by '|'.
    EXPECT_EQ(a.rows[0].entry, "1|music/1.wma");
    EXPECT_EQ(a.rows[1].cells, cells("2", "第二首"));
    EXPECT_EQ(a.rows[2].cells, cells("3", "第三首"));
    EXPECT_EQ(a.rows[2].entry, "3|music/3.wma");
    EXPECT_EQ(a.rows[2].icon, 0);
    // The summary of the last page element that has items; attributes by position.
    EXPECT_EQ(a.summary, QStringLiteral("　[新歌上榜] : 第2/3页　每页30首　共有10首"));
}

// An id is cut off the entry where the row was made, whatever it holds: the song plays and
// downloads from its own address, and the id stays one field.
TEST(CatalogueAnswer, AnIdCannotShiftWhereItsEntryIsCut) {
    // Each id holds something that could shift the split: "://", '|', '/' or surrounding blanks.
    // The expected entries show those characters in full-width form and the blanks trimmed, so the
    // first '|' always separates id from address.
    const struct {
        std::string id;
        QString entry;
    } cases[] = {
        {"1005vst://remotehost/x", "1005vst：／／remotehost／x|music/1005.wma"},
        {"10|05", "10｜05|music/1005.wma"},
        {"0000000/etc", "0000000／etc|music/1005.wma"},
        {" 1005\r\n", "1005|music/1005.wma"},
    };
    for (const auto& c : cases) {
        const Answer a =
            readAnswer(NewSongs,
                       gbkPage("<r><p a=\"1\" b=\"1\" c=\"1\"><item><ID>" + c.id +
                               "</ID><Title>t</Title><Author>s</Author><Zhuanji>a</Zhuanji><View>1</View>"
                               "<Shijian>2007-01-01</Shijian><Url>music/1005.wma</Url></item></p></r>"),
                       kThirty);
        ASSERT_EQ(a.rows.size(), 1u) << c.id;
        EXPECT_EQ(a.rows[0].entry, c.entry) << c.id;
        // The address, the play URL and the song id are all taken back out of the entry and must
        // match what the row was built from.
        EXPECT_EQ(downloads::addressOfEntry(a.rows[0].entry), "music/1005.wma") << c.id;
        const auto item = playback::itemForRow(NewSongs, {a.rows[0].entry, "t", "s"}, "http://f/");
        EXPECT_EQ(item.url, "http://f/music/1005.wma") << c.id;
        EXPECT_EQ(item.songId, c.entry.section(u'|', 0, 0)) << c.id;
    }
}

TEST(CatalogueAnswer, SummaryOfTheExamplePage) {
    const Answer a = readAnswer(
        NewSongs, gbkPage("<r><p t=\"352\" p=\"1\" n=\"12\">" + song("1", "x") + "</p></r>"), kThirty);
    // t=352, p=1, n=12 give 共有352首 and 第1/12页, whatever the attributes are called.
    EXPECT_EQ(a.summary, QStringLiteral("　[新歌上榜] : 第1/12页　每页30首　共有352首"));
}

TEST(CatalogueAnswer, PageElementWithoutItemsKeepsTheSummary) {
    // The second page element has a total of 0 and no items, so the summary still reflects the
    // first one: 5 in all, page 1 of 1.
    Answer a = readAnswer(
        Charts,
        gbkPage("<r><p a=\"5\" b=\"1\" c=\"1\">" + song("1", "x") + "</p><p a=\"0\" b=\"9\" c=\"9\"/></r>"),
        kThirty);
    EXPECT_EQ(a.rows.size(), 1u);
    EXPECT_EQ(a.summary, QStringLiteral("　[歌曲排行] : 第1/1页　每页30首　共有5首"));

    // Alone it empties the list and leaves `SectionStatus` as it was.
    a = readAnswer(Charts, gbkPage("<r><p a=\"0\" b=\"1\" c=\"0\"></p></r>"), kThirty);
    EXPECT_EQ(a.kind, AnswerKind::Page);
    EXPECT_TRUE(a.complete);
    EXPECT_TRUE(a.rows.empty());
    EXPECT_FALSE(a.summary.has_value());
}

TEST(CatalogueAnswer, PlainWords) {
    struct Case {
        int section;
        std::string body;
        AnswerKind kind;
    };
    // "nill" and "eof" count only in lower case and after trimming spaces, CR, LF and tabs.
    // Anything else is handed to the XML parser, and the guide sections accept only XML. An empty
    // body and an unclosed document are NotXml as well.
    const Case cases[] = {
        {NewSongs, "nill", AnswerKind::NoResults},
        {SearchResults, " \r\n\tnill \r\n", AnswerKind::NoResults},
        {Magazines, "\x01nill\x7f", AnswerKind::NotXml},  // 0x7F is no blank
        {Radio, "\r\neof\r\n", AnswerKind::PastLastPage},
        {Charts, "NILL", AnswerKind::NotXml},  // parsed as XML, and fails
        {Recommended, "Eof", AnswerKind::NotXml},
        {Recommended, "nill eof", AnswerKind::NotXml},
        {GuideByLetter, "nill", AnswerKind::NotXml},  // the guides only know XML
        {GuideByRegion, "eof", AnswerKind::NotXml},
        {NewSongs, "", AnswerKind::NotXml},
        {NewSongs, "<r><p a='1' b='1' c='1'>", AnswerKind::NotXml},
    };
    for (const Case& c : cases) {
        const Answer a = readAnswer(c.section, c.body, kThirty);
        EXPECT_EQ(a.kind, c.kind) << c.section << " " << c.body;
        EXPECT_TRUE(a.rows.empty());
        EXPECT_FALSE(a.summary.has_value());
    }
}

TEST(CatalogueAnswer, LeadingBlanksBeforeTheDeclarationAreDropped) {
    // Blanks come both before the declaration and after the document; the row must still be read.
    const Answer a = readAnswer(
        NewSongs, "\r\n  " + gbkPage("<r><p a='1' b='1' c='1'>" + song("1", "中") + "</p></r>") + "\r\n",
        kThirty);
    ASSERT_EQ(a.rows.size(), 1u);
    EXPECT_EQ(a.rows[0].cells[0], "中");
}

TEST(CatalogueAnswer, RadioAndMagazineFieldsInTheirOrder) {
    const std::string radio = gbkPage(
        "<r><p a='7' b='1' c='1'><s><Url>mms://x/y</Url><View>12</View><Intro>简介</Intro>"
        "<Title>电台</Title><ID>77</ID></s></p></r>");
    // Radio fields are matched by name, not by place: cells Title, Intro and View, entry ID|Url.
    // The page size "50" and the unit 个 show up in the summary.
    Answer a = readAnswer(Radio, radio, QStringLiteral("50"));
    ASSERT_EQ(a.rows.size(), 1u);
    EXPECT_EQ(a.rows[0].cells, (QStringList{"电台", "简介", "12"}));
    EXPECT_EQ(a.rows[0].entry, "77|mms://x/y");
    EXPECT_EQ(a.summary, QStringLiteral("　[音乐电台] : 第1/1页　每页50个　共有7个"));

    const std::string magazine = gbkPage(
        "<r><p a='3' b='2' c='4'><m><Id>5</Id><Ids>1,2,3</Ids><ID>no</ID><Title>杂志</Title>"
        "<Qihao>第3期</Qihao><Author>编辑</Author><View>8</View><Shijian>2008</Shijian></m></p></r>");
    // The magazine entry is built from Id and Ids ("5|1,2,3"); the ID element holding "no" is not
    // used.
    a = readAnswer(Magazines, magazine, kThirty);
    ASSERT_EQ(a.rows.size(), 1u);
    EXPECT_EQ(a.rows[0].cells, (QStringList{"杂志", "第3期", "编辑", "8", "2008"}));
    EXPECT_EQ(a.rows[0].entry, "5|1,2,3");
    EXPECT_EQ(a.summary, QStringLiteral("　[音乐杂志] : 第2/4页　每页30期　共有3期"));
}

TEST(CatalogueAnswer, MissingOrEmptyFieldsGiveEmptyCells) {
    // There is no ID, so the entry starts with an empty field ("|u"). Missing, self-closed and
    // empty fields each still take their place as an empty cell.
    const Answer a = readAnswer(SearchResults,
                                gbkPage("<r><p a='1' b='1' c='1'><i><Title>t</Title><Author/><Url>u</Url>"
                                        "<Zhuanji></Zhuanji></i></p></r>"),
                                kThirty);
    ASSERT_EQ(a.rows.size(), 1u);
    EXPECT_TRUE(a.complete);
    EXPECT_EQ(a.rows[0].cells, (QStringList{"t", "", "", "", ""}));
    EXPECT_EQ(a.rows[0].entry, "|u");
}

TEST(CatalogueAnswer, CharacterDataWithReferencesIsOneRun) {
    // Entity and character references inside one field join into a single run: &amp;, &#20013;,
    // &lt; and &gt; give "R&B 中<x>". The space in the Url passes through as written.
    const Answer a = readAnswer(NewSongs,
                                gbkPage("<r><p a='1' b='1' c='1'><i><Title>R&amp;B &#20013;&lt;x&gt;</Title>"
                                        "<ID>1</ID><Url>a b/c.wma</Url></i></p></r>"),
                                kThirty);
    ASSERT_EQ(a.rows.size(), 1u);
    EXPECT_TRUE(a.complete);
    EXPECT_EQ(a.rows[0].cells[0], "R&B 中<x>");
    EXPECT_EQ(a.rows[0].entry, "1|a b/c.wma");
}

TEST(CatalogueAnswer, FourByteGb18030CharactersSurvive) {
    const std::string rare = "𠀀";  // U+20000: four bytes in GB18030
    // Checks that the four-byte form really is produced, so the read must decode a four-byte
    // sequence under a GBK declaration.
    ASSERT_EQ(base::toGbk(rare).size(), 4u);
    const Answer a = readAnswer(
        NewSongs, gbkPage("<r><p a='1' b='1' c='1'>" + song("1", rare + "歌") + "</p></r>"), kThirty);
    ASSERT_EQ(a.rows.size(), 1u);
    EXPECT_EQ(a.rows[0].cells[0], QString::fromStdString(rare + "歌"));
}

TEST(CatalogueAnswer, EncodingComesFromTheDeclaration) {
    const std::string body = "<r><p a='1' b='1' c='1'><i><Title>中文</Title></i></p></r>";
    // Three variants: UTF-8 declared, no declaration at all, and gb2312 declared over GBK bytes.
    // Each must decode to the same title.
    for (const std::string& page : {"<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + body, body,
                                    "<?xml version=\"1.0\" encoding=\"gb2312\"?>" + base::toGbk(body)}) {
        const Answer a = readAnswer(NewSongs, page, kThirty);
        ASSERT_EQ(a.rows.size(), 1u) << page;
        EXPECT_EQ(a.rows[0].cells[0], "中文");
    }
}

TEST(CatalogueAnswer, FieldHoldingMoreThanCharacterDataEndsTheFill) {
    // Each variant places CDATA, a child element or a comment inside the Author of the second
    // item.
    const std::string bad[] = {
        "<Author><![CDATA[x]]></Author>", "<Author>a<![CDATA[x]]></Author>",  "<Author><b>x</b></Author>",
        "<Author>a<b/>c</Author>",        "<Author>a<!-- note -->b</Author>",
    };
    for (const std::string& field : bad) {
        const std::string body =
            gbkPage("<r><p a='3' b='1' c='1'>" + song("1", "一") + "<i><ID>2</ID><Title>二</Title>" + field +
                    "<Url>u2</Url></i>" + song("3", "三") + "</p></r>");
        // Reading stops inside the second item, so the third song is never reached. The summary
        // comes from the page element's attributes, which were read before the fill stopped.
        const Answer a = readAnswer(NewSongs, body, kThirty);
        EXPECT_EQ(a.kind, AnswerKind::Page) << field;
        EXPECT_FALSE(a.complete) << field;
        // The row being filled was already in the list: it keeps the cells read before.
        ASSERT_EQ(a.rows.size(), 2u) << field;
        EXPECT_EQ(a.rows[0].cells, cells("1", "一"));
        EXPECT_EQ(a.rows[1].cells, QStringList{"二"});
        // The entry is empty even though ID 2 came before the bad field.
        EXPECT_EQ(a.rows[1].entry, "");
        EXPECT_EQ(a.summary, QStringLiteral("　[新歌上榜] : 第1/1页　每页30首　共有3首"));
    }
}

TEST(CatalogueAnswer, AFieldThatIsNotReadMayHoldAnything) {
    // Other is not among the fields read, so CDATA and an element inside it do not stop the fill.
    const Answer a = readAnswer(
        NewSongs,
        gbkPage("<r><p a='1' b='1' c='1'>" + song("1", "x", "<Other><![CDATA[y]]><z/></Other>") + "</p></r>"),
        kThirty);
    EXPECT_TRUE(a.complete);
    EXPECT_EQ(a.rows.size(), 1u);
}

TEST(CatalogueAnswer, PageElementWithTwoAttributesEndsTheFill) {
    // The second page element lacks its third attribute. Only the first song is read, the summary
    // keeps the first element's 9 songs and 1/3 pages, and the third element is never reached.
    const std::string body =
        gbkPage("<r><p a='9' b='1' c='3'>" + song("1", "x") + "</p><p a='9' b='2'>" + song("2", "y") +
                "</p><p a='9' b='3' c='3'>" + song("3", "z") + "</p></r>");
    const Answer a = readAnswer(Recommended, body, kThirty);
    EXPECT_FALSE(a.complete);
    ASSERT_EQ(a.rows.size(), 1u);
    EXPECT_EQ(a.rows[0].entry, "1|music/1.wma");
    EXPECT_EQ(a.summary, QStringLiteral("　[金曲推荐] : 第1/3页　每页30首　共有9首"));
}

TEST(CatalogueAnswer, DeclaredEntitiesAreNeverExpandedNorFilesRead) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string secretPath = (dir.path() + "/secret.txt").toStdString();
    // A file with known content for the external entity and the DTD below to point at.
    std::ofstream(secretPath) << "SECRET-FROM-DISK";
    const std::string url = "file://" + secretPath;
    const std::string doctype =
        "<!DOCTYPE r [<!ENTITY ext SYSTEM \"" + url + "\"><!ENTITY inner \"INNER\">]>";

    // In a field: the reference is no plain character data, so the fill ends there.
    for (const char* ref : {"&ext;", "&inner;"}) {
        // The reference sits in the Title of the second song, right after the text "x".
        const Answer a = readAnswer(NewSongs,
                                    gbkPage(doctype + "<r><p a='2' b='1' c='1'>" + song("1", "ok") +
                                            song("2", std::string("x") + ref) + "</p></r>"),
                                    kThirty);
        EXPECT_FALSE(a.complete) << ref;
        ASSERT_EQ(a.rows.size(), 2u) << ref;
        // Row 2 was added but got no cells: Title is its first cell field, and it failed.
        EXPECT_TRUE(a.rows[1].cells.isEmpty()) << ref;
    }
    // In an attribute an internal entity stays as written; an external one is not well-formed.
    Answer a = readAnswer(
        NewSongs, gbkPage(doctype + "<r><p a='&inner;' b='1' c='1'>" + song("1", "x") + "</p></r>"), kThirty);
    // In an attribute the internal entity stays as written, and it appears literally in the
    // summary's total.
    EXPECT_EQ(a.summary, QStringLiteral("　[新歌上榜] : 第1/1页　每页30首　共有&inner;首"));
    a = readAnswer(NewSongs, gbkPage(doctype + "<r><p a='&ext;' b='1' c='1'>" + song("1", "x") + "</p></r>"),
                   kThirty);
    // An external entity referenced inside an attribute value is not well-formed XML, so the whole
    // answer is rejected.
    EXPECT_EQ(a.kind, AnswerKind::NotXml);

    // An external DTD is not loaded either: its default attribute never appears.
    const std::string dtdPath = (dir.path() + "/page.dtd").toStdString();
    // Had this DTD been loaded, it would have given p the missing third attribute c.
    std::ofstream(dtdPath) << "<!ATTLIST p c CDATA \"FROM-DTD\">";
    a = readAnswer(NewSongs,
                   gbkPage("<!DOCTYPE r SYSTEM \"file://" + dtdPath + "\"><r><p a='1' b='1'>" +
                           song("1", "x") + "</p></r>"),
                   kThirty);
    // The page element keeps only two attributes, so the fill ends before any row is made.
    EXPECT_FALSE(a.complete);
    EXPECT_TRUE(a.rows.empty());
}

TEST(CatalogueAnswer, EntityExpansionBombFailsQuietly) {
    std::string doctype = "<!DOCTYPE r [<!ENTITY e0 \"haha\">";
    // Each entity e1 to e11 holds ten references to the one before, and e0 is four characters
    // long. Fully expanded, e11 would therefore be 4×10^11 characters.
    for (int i = 1; i < 12; ++i) {
        doctype += "<!ENTITY e" + std::to_string(i) + " \"";
        for (int j = 0; j < 10; ++j)
            doctype += "&e" + std::to_string(i - 1) + ";";
        doctype += "\">";
    }
    doctype += "]>";
    const Answer a = readAnswer(
        NewSongs, gbkPage(doctype + "<r><p a='1' b='1' c='1'>" + song("1", "&e11;") + "</p></r>"), kThirty);
    // Either outcome passes, provided no row grows past 1000 characters.
    EXPECT_TRUE(a.kind == AnswerKind::NotXml || !a.complete);
    for (const auto& row : a.rows)
        EXPECT_LT(row.cells.join(QString()).size(), 1000);
}

TEST(CatalogueAnswer, SingerGuideBySexExactly) {
    const auto singer = [](const std::string& sex, const std::string& name) {
        return "<s><Sex>" + sex + "</Sex><Singer>" + name + "</Singer></s>";
    };
    // The two groups are read into the same four lists. "男歌手 " with a trailing space, an empty Sex
    // and a missing Sex all land in list 3. A Sex without a Singer gives an empty name in list 0.
    const std::string body =
        gbkPage("<guide><g>" + singer("男歌手", "甲") + singer("女歌手", "乙") + singer("乐队组合", "丙") +
                singer("男歌手 ", "丁") + "</g><g>" + singer("", "戊") + "<s><Singer>己</Singer></s>" +
                singer("女歌手", "庚") + "<s><Sex>男歌手</Sex></s></g></guide>");
    for (int section : {GuideByLetter, GuideByRegion}) {
        const Answer a = readAnswer(section, body, kThirty);
        EXPECT_EQ(a.kind, AnswerKind::Page);
        EXPECT_TRUE(a.complete);
        const auto names = [&](int list) {
            QStringList out;
            for (const auto& row : a.singers[size_t(list)]) {
                EXPECT_EQ(row.cells.size(), 1);
                EXPECT_TRUE(row.entry.isEmpty());
                out += row.cells.value(0);
            }
            return out;
        };
        EXPECT_EQ(names(0), (QStringList{"甲", ""}));
        EXPECT_EQ(names(1), (QStringList{"乙", "庚"}));
        EXPECT_EQ(names(2), QStringList{"丙"});
        EXPECT_EQ(names(3), (QStringList{"丁", "戊", "己"}));
        // The guides fill singers and leave rows empty; their summary is a fixed text.
        EXPECT_EQ(a.summary, QStringLiteral("　[音乐搜索/歌手向导/分类向导]"));
        EXPECT_TRUE(a.rows.empty());
    }
}

TEST(CatalogueAnswer, SingerGuideWithoutGroupsOrWithABadField) {
    // A guide without any g element gives no summary.
    Answer a = readAnswer(GuideByLetter, gbkPage("<guide/>"), kThirty);
    EXPECT_EQ(a.kind, AnswerKind::Page);
    EXPECT_FALSE(a.summary.has_value());

    a = readAnswer(GuideByLetter,
                   gbkPage("<guide><g><s><Sex>女歌手</Sex><Singer>甲</Singer></s>"
                           "<s><Sex><![CDATA[男歌手]]></Sex><Singer>乙</Singer></s>"
                           "<s><Sex>女歌手</Sex><Singer>丙</Singer></s></g></guide>"),
                   kThirty);
    // The CDATA in the second Sex ends the fill: 甲 is already in list 1, 乙 never reaches list 0,
    // and 丙 is not read.
    EXPECT_FALSE(a.complete);
    EXPECT_EQ(a.singers[1].size(), 1u);
    EXPECT_TRUE(a.singers[0].empty());
}

TEST(CatalogueAnswer, TenMegabyteAnswer) {
    std::string body = "<r><p a='40000' b='1' c='1'>";
    int items = 0;
    // Appends items until the UTF-8 body reaches 10 MiB. id cycles through 0 to 9, so every date
    // stays valid.
    while (body.size() < 10 * 1024 * 1024) {
        body += song(std::to_string(items % 10),
                     "很长的歌曲名称很长的歌曲名称很长的歌曲名称很长的歌曲名称很长的歌曲名称");
        ++items;
    }
    body += "</p></r>";
    const std::string bytes = gbkPage(body);
    // Converting to GBK shrinks the Chinese characters from three bytes to two, so this checks the
    // page is still above 8 MiB.
    ASSERT_GT(bytes.size(), 8u * 1024 * 1024);
    const Answer a = readAnswer(SearchResults, bytes, QStringLiteral("200"));
    EXPECT_TRUE(a.complete);
    EXPECT_EQ(a.rows.size(), size_t(items));

    // Ten megabytes of garbage is merely not XML.
    EXPECT_EQ(readAnswer(SearchResults, std::string(10 * 1024 * 1024, '<'), kThirty).kind,
              AnswerKind::NotXml);
}

}  // namespace
}  // namespace tb::catalogue
