/*
 * Exercises XmlDocument end to end: parse or load text, read attributes by an element's position
 * among the root's element children, change them with setAttribute, then serialize or save.
 * kConfigUtf8, turned into GBK bytes with toGbk, serves as a typical configuration document. The
 * tests check byte-exact round trips, that order, comments and text are kept, GBK output, silent
 * refusal of malformed input, and that a DOCTYPE neither expands entities nor opens files. They
 * also check parsing on several threads and that a failed save leaves the old file as it was.
 */
#include "base/xmldocument.h"

#include "base/files.h"
#include "base/gbk.h"
#include "unit/base/tempdir.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>
#include <atomic>
#include <fstream>
#include <thread>

namespace tb::base {
namespace {

namespace fs = std::filesystem;
using test::TempDir;
using Names = std::vector<std::string>;

// Written in UTF-8 here, stored as GBK bytes: the form the installed Config.xml has.
const std::string kConfigUtf8 =
    "<?xml version=\"1.0\" encoding=\"GBK\"?>\n"
    "<配置>\n"
    "  <皮肤 Skin=\"月神传说\" N=\"30\" Version=\"3.0.0\"/>\n"
    "  <!-- 帐户 -->\n"
    "  <帐户 Rec=\"1\" Name=\"中文\" Pwd=\"\"/>\n"
    "  stray text\n"
    "  <c2 ProxyEnable=\"0\" ProxyIp=\"\" 代理=\"𠀀\"/>\n"
    "  <c3 a=\"x &amp; y\"/>\n"
    "</配置>\n";

// TONEBROOK_SOURCE_DIR must come from the build, because fixture files are found only through it.
fs::path fixture(const std::string& name) {
    return fs::path(TONEBROOK_SOURCE_DIR) / "tests" / "fixtures" / name;
}

bool contains(const std::string& haystack, const std::string& needle) {
    return haystack.find(needle) != std::string::npos;
}

// Indices count element children of the root only, so the comment and "stray text" are skipped:
// index 1 is the 帐户 element and 3 is c3. An index that is out of range or negative gives nullopt
// or an empty list, never an error. attributeNames keeps the order of the document, and "&amp;"
// reads back as "&".
TEST(XmlDocument, ReadsChildrenByElementPosition) {
    const auto doc = XmlDocument::parse(toGbk(kConfigUtf8));
    ASSERT_TRUE(doc.has_value());
    EXPECT_EQ(doc->encoding(), "GBK");
    EXPECT_EQ(doc->childCount(), 4);  // comment and text are no children
    EXPECT_EQ(doc->attribute(0, "Skin"), "月神传说");
    EXPECT_EQ(doc->attribute(1, "Name"), "中文");
    EXPECT_EQ(doc->attribute(1, "Pwd"), "");
    EXPECT_EQ(doc->attribute(2, "代理"), "𠀀");
    EXPECT_EQ(doc->attribute(3, "a"), "x & y");
    EXPECT_FALSE(doc->attribute(0, "Missing").has_value());
    EXPECT_FALSE(doc->attribute(4, "Skin").has_value());
    EXPECT_FALSE(doc->attribute(-1, "Skin").has_value());
    EXPECT_EQ(doc->attributeNames(0), (Names{"Skin", "N", "Version"}));
    EXPECT_EQ(doc->attributeNames(2), (Names{"ProxyEnable", "ProxyIp", "代理"}));
    EXPECT_TRUE(doc->attributeNames(9).empty());
}

// With no change, serialize must give back the GBK input byte for byte, including the declaration,
// the indentation, the comment and the final newline.
TEST(XmlDocument, UnchangedDocumentSerializesToTheSameBytes) {
    const std::string bytes = toGbk(kConfigUtf8);
    const auto doc = XmlDocument::parse(bytes);
    ASSERT_TRUE(doc.has_value());
    EXPECT_EQ(doc->serialize(), bytes);
}

// Covers a replaced value, a new attribute whose name is not ASCII and whose value holds &, <, >
// and quotes, and a value on the last child. All of them must survive save and then load.
TEST(XmlDocument, ChangesSaveInGbkKeepingOrderAndOtherAttributes) {
    TempDir dir;
    const fs::path file = dir / "Config.xml";
    auto doc = XmlDocument::parse(toGbk(kConfigUtf8));
    ASSERT_TRUE(doc.has_value());
    ASSERT_TRUE(doc->setAttribute(1, "Name", "张三"));
    ASSERT_TRUE(doc->setAttribute(0, "新皮肤", "值 & <\"引号\">"));
    ASSERT_TRUE(doc->setAttribute(3, "a", "中文"));
    ASSERT_TRUE(doc->save(file));

    const std::string saved = readFile(file).value();
    EXPECT_TRUE(saved.starts_with("<?xml version=\"1.0\" encoding=\"GBK\"?>\n"));
    EXPECT_TRUE(contains(saved, "a=\"\xD6\xD0\xCE\xC4\""));                 // 中文 as GBK bytes
    EXPECT_TRUE(contains(saved, "\xB4\xFA\xC0\xED=\"\x95\x32\x82\x36\""));  // 代理="𠀀"
    // Non-ASCII text is written as raw GBK bytes, never as numeric character references.
    EXPECT_FALSE(contains(saved, "&#"));
    // After the change only c3's value still holds 中文 followed by a quote, so find and rfind land
    // on the same place.
    EXPECT_EQ(fromGbk(saved).find("中文\""), fromGbk(saved).rfind("中文\""));  // old Name gone

    const auto again = XmlDocument::load(file);
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(again->encoding(), "GBK");
    EXPECT_EQ(again->childCount(), 4);
    // A new attribute is added after the element's existing ones, and replacing an attribute keeps
    // its place.
    EXPECT_EQ(again->attributeNames(0), (Names{"Skin", "N", "Version", "新皮肤"}));
    EXPECT_EQ(again->attributeNames(1), (Names{"Rec", "Name", "Pwd"}));
    EXPECT_EQ(again->attribute(0, "新皮肤"), "值 & <\"引号\">");
    EXPECT_EQ(again->attribute(0, "Skin"), "月神传说");
    EXPECT_EQ(again->attribute(1, "Name"), "张三");
    EXPECT_EQ(again->attribute(2, "代理"), "𠀀");
    EXPECT_EQ(again->attribute(3, "a"), "中文");
    // Elements, comment and text stay where they were.
    const std::string text = fromGbk(saved);
    const size_t skin = text.find("<皮肤 ");
    const size_t comment = text.find("<!-- 帐户 -->");
    const size_t account = text.find("<帐户 ");
    const size_t stray = text.find("stray text");
    const size_t c2 = text.find("<c2 ");
    ASSERT_NE(c2, std::string::npos);
    EXPECT_TRUE(skin < comment && comment < account && account < stray && stray < c2);
}

// The root has one element, so index 1 is out of range. Names that are empty, start with a digit,
// or hold a space, "=" or "<" are refused and leave the element unchanged. A name made of Chinese
// characters is valid XML and is accepted.
TEST(XmlDocument, SetAttributeRefusesMissingChildAndBadNames) {
    auto doc = XmlDocument::parse("<r><a x=\"1\"/></r>");
    ASSERT_TRUE(doc.has_value());
    EXPECT_FALSE(doc->setAttribute(1, "x", "v"));
    EXPECT_FALSE(doc->setAttribute(-1, "x", "v"));
    for (const char* bad : {"", "1abc", "a b", "a=b", "<a"})
        EXPECT_FALSE(doc->setAttribute(0, bad, "v")) << bad;
    EXPECT_EQ(doc->attributeNames(0), (Names{"x"}));
    EXPECT_TRUE(doc->setAttribute(0, "月神传说", "$00bcb6ab,$00c47f46"));
    EXPECT_EQ(doc->attribute(0, "月神传说"), "$00bcb6ab,$00c47f46");
}

// The declared encoding text is kept exactly as written, case included, and serialize writes in it
// with double quotes. Latin-1 byte E9 reads as é and writes back the same. A document with no
// declaration reports "UTF-8" and gains a declaration that names no encoding.
TEST(XmlDocument, KeepsTheDeclaredEncodingText) {
    const auto gb2312 =
        XmlDocument::parse(toGbk("<?xml version='1.0' encoding='gb2312'?><r><a v='中'/></r>"));
    ASSERT_TRUE(gb2312.has_value());
    EXPECT_EQ(gb2312->encoding(), "gb2312");
    EXPECT_EQ(gb2312->serialize(),
              "<?xml version=\"1.0\" encoding=\"gb2312\"?>\n<r><a v=\"\xD6\xD0\"/></r>\n");

    const std::string latin1 = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<r><a v=\"\xE9\"/></r>\n";
    const auto other = XmlDocument::parse(latin1);
    ASSERT_TRUE(other.has_value());
    EXPECT_EQ(other->attribute(0, "v"), "é");
    EXPECT_EQ(other->serialize(), latin1);

    const auto plain = XmlDocument::parse("<r><a v=\"中\"/></r>");
    ASSERT_TRUE(plain.has_value());
    EXPECT_EQ(plain->encoding(), "UTF-8");
    EXPECT_EQ(plain->serialize(), "<?xml version=\"1.0\"?>\n<r><a v=\"中\"/></r>\n");
}

// A four-byte GB18030 sequence decodes to U+20000, and the lone 0xFF becomes U+FFFD instead of
// failing the whole parse.
TEST(XmlDocument, RareOrBrokenGbkDoesNotFailThePage) {
    const std::string bytes =
        "<?xml version=\"1.0\" encoding=\"GBK\"?><list><s n=\"\x95\x32\x82\x36\" m=\"a\xFF"
        "b\"/></list>";
    const auto doc = XmlDocument::parse(bytes);
    ASSERT_TRUE(doc.has_value());
    EXPECT_EQ(doc->attribute(0, "n"), "𠀀");
    EXPECT_EQ(doc->attribute(0, "m"),
              "a\xEF\xBF\xBD"
              "b");
}

// Each case must give nullopt, and stderr must stay empty across all of them, so the parser's
// error messages have to be kept from being printed.
TEST(XmlDocument, NotWellFormedGivesNothingAndPrintsNothing) {
    const std::string cases[] = {
        "",
        "text",
        "<r>",
        "<r></s>",
        "<?xml version=\"1.0\"?>",
        "<r/><s/>",
        "<r a='1' a='2'/>",
        "<r a=1/>",
        "<r>&undefined;</r>",
        "<r a='&x;'/>",
    };
    testing::internal::CaptureStderr();
    for (const std::string& c : cases)
        EXPECT_FALSE(XmlDocument::parse(c).has_value()) << c;
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_FALSE(XmlDocument::load("/nonexistent/Config.xml").has_value());
}

TEST(XmlDocument, DoctypeNeverReadsAnotherFile) {
    TempDir dir;
    const fs::path secret = dir / "secret.txt";
    const fs::path dtd = dir / "secret.dtd";
    std::ofstream(secret) << "TOPSECRET";
    std::ofstream(dtd) << "<!ENTITY leak 'TOPSECRET'><!ATTLIST a dflt CDATA 'TOPSECRET'>";
    const std::string secretUrl = "file://" + secret.string();
    const std::string dtdUrl = "file://" + dtd.string();

    // The watch does not block, so a read with no queued event returns a negative value instead of
    // waiting. The watches go on before any parse so that any opening of a file is recorded.
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(::inotify_add_watch(watch, secret.c_str(), IN_OPEN | IN_ACCESS), 0);
    ASSERT_GE(::inotify_add_watch(watch, dtd.c_str(), IN_OPEN | IN_ACCESS), 0);

    // The forms are an external entity by file URL or plain path, an external DTD subset, an
    // external parameter entity, and a network URL. Each document must be refused, or parsed
    // without the secret text reaching the output, the default attribute dflt or the value v.
    const std::string documents[] = {
        "<!DOCTYPE r [<!ENTITY x SYSTEM \"" + secretUrl + "\">]><r><a v=\"1\">&x;</a></r>",
        "<!DOCTYPE r [<!ENTITY x SYSTEM \"" + secret.string() + "\">]><r><a>&x;</a></r>",
        "<!DOCTYPE r SYSTEM \"" + dtdUrl + "\"><r><a v=\"1\">&leak;</a></r>",
        "<!DOCTYPE r SYSTEM \"" + dtdUrl + "\"><r><a v=\"1\"/></r>",
        "<!DOCTYPE r [<!ENTITY % p SYSTEM \"" + dtdUrl + "\"> %p;]><r><a v=\"&leak;\"/></r>",
        "<!DOCTYPE r [<!ENTITY % p SYSTEM \"" + dtdUrl + "\"> %p;]><r><a v=\"1\"/></r>",
        "<!DOCTYPE r [<!ENTITY x SYSTEM \"" + secretUrl + "\">]><r><a v=\"&x;\"/></r>",
        "<!DOCTYPE r [<!ENTITY x SYSTEM \"http://127.0.0.1:9/x\">]><r><a>&x;</a></r>",
    };
    for (const std::string& text : documents) {
        const auto doc = XmlDocument::parse(text);
        if (!doc)
            continue;  // refusing the document is as good as not expanding it
        EXPECT_FALSE(contains(doc->serialize(), "TOPSECRET")) << text;
        EXPECT_FALSE(doc->attribute(0, "dflt").has_value()) << text;
        EXPECT_NE(doc->attribute(0, "v"), "TOPSECRET") << text;
    }

    char events[4096];
    // No queued event means that no parse opened or read either file.
    EXPECT_LT(::read(watch, events, sizeof events), 0) << "a document opened a file";
    // The watch does see a read.
    ASSERT_TRUE(readFile(secret).has_value());
    EXPECT_GT(::read(watch, events, sizeof events), 0);
    ::close(watch);
}

// Four threads each parse the good document and a malformed one a hundred times. Any wrong result
// raises the shared atomic counter, and errors raised at the same time must also stay off stderr.
TEST(XmlDocument, ParsesOnSeveralThreadsAtOnceQuietly) {
    const std::string good = toGbk(kConfigUtf8);
    std::atomic<int> wrong{0};
    testing::internal::CaptureStderr();
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 100; ++i) {
                const auto doc = XmlDocument::parse(good);
                if (!doc || doc->attribute(2, "代理") != "𠀀" || doc->serialize() != good)
                    ++wrong;
                if (XmlDocument::parse("<r><a></r>"))
                    ++wrong;
            }
        });
    }
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(wrong.load(), 0);
}

// A reference to an internal entity in an attribute stays as written, while the predefined &amp;
// is still decoded.
TEST(XmlDocument, InternalEntityInAttributeStaysAsWritten) {
    const auto doc = XmlDocument::parse("<!DOCTYPE r [<!ENTITY n \"中文\">]><r><a v=\"&n;!&amp;\"/></r>");
    ASSERT_TRUE(doc.has_value());
    EXPECT_EQ(doc->attribute(0, "v"), "&n;!&");
}

// The value must hold the thousand "&a;" references unexpanded, exactly 3000 characters. serialize
// must also stay under twice the file's size, so the entity is never multiplied.
TEST(XmlDocument, EntityAmplificationReadsUnexpanded) {
    // 100 KB declaring a 100 000-character entity referenced a thousand times in one attribute.
    const auto bytes = readFile(fixture("entity-amplification-100KB.xml"));
    ASSERT_TRUE(bytes.has_value());
    const auto doc = XmlDocument::parse(*bytes);
    ASSERT_TRUE(doc.has_value());
    EXPECT_EQ(doc->childCount(), 10);
    std::string refs;
    for (int i = 0; i < 1000; ++i)
        refs += "&a;";
    const auto value = doc->attribute(0, "v");
    ASSERT_TRUE(value.has_value());
    EXPECT_EQ(value->size(), refs.size());
    EXPECT_EQ(*value, refs);
    EXPECT_EQ(doc->root().firstChild().attribute("v"), refs);
    EXPECT_LT(doc->serialize().size(), 2 * bytes->size());
}

// Fuzz-found documents declaring GBK under other spellings, with characters GBK cannot
// hold: they used to be saved by a writer that left an attribute unclosed.
TEST(XmlDocument, EverySpellingOfGbkSavesAndLoadsAgain) {
    const struct {
        const char* file;
        const char* encoding;
    } cases[] = {
        {"gb-2312-unrepresentable.xml", "GB-2312"},
        {"gbk-alias-save-reload-min.xml", "GB.K"},
        {"gbk-alias-save-reload-fuzzer-found.xml", "GB.K"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        TempDir dir;
        const fs::path file = dir / "Config.xml";
        ASSERT_TRUE(replaceFile(file, readFile(fixture(c.file)).value()));
        auto doc = XmlDocument::load(file);
        ASSERT_TRUE(doc.has_value());
        EXPECT_EQ(doc->encoding(), c.encoding);
        // Index 5 needs each fixture to have at least six root element children. The value mixes
        // markup characters with a character outside the Basic Multilingual Plane, which GBK's
        // two-byte codes cannot hold.
        ASSERT_TRUE(doc->setAttribute(5, "x", "\"ď😀中\"<&>"));
        ASSERT_TRUE(doc->save(file));

        const auto again = XmlDocument::load(file);
        ASSERT_TRUE(again.has_value());
        EXPECT_EQ(again->encoding(), c.encoding);
        // The reloaded document must match in its serialized form and in every attribute of every
        // child, so nothing was lost or left unclosed.
        EXPECT_EQ(again->serialize(), doc->serialize());
        ASSERT_EQ(again->childCount(), doc->childCount());
        for (int child = 0; child < doc->childCount(); ++child) {
            ASSERT_EQ(again->attributeNames(child), doc->attributeNames(child));
            for (const std::string& name : doc->attributeNames(child))
                EXPECT_EQ(again->attribute(child, name), doc->attribute(child, name)) << child << name;
        }
        EXPECT_EQ(again->attribute(5, "x"), "\"ď😀中\"<&>");
        const std::string saved = readFile(file).value();
        // fromGbk turns bad bytes into U+FFFD, which would not encode back to them, so equality
        // shows the file holds only valid GB18030 sequences.
        EXPECT_EQ(toGbk(fromGbk(saved)), saved) << "written as GB18030";
    }
}

// libxml2's own writer serves other encodings only while what it writes reads back: under
// some spellings it leaves an attribute unclosed after a character outside the charset.
TEST(XmlDocument, OtherEncodingsSaveEveryValueAndLoadAgain) {
    // Spellings of an encoding are kept as declared. For KOI8.R and SHIFT.JIS the reloaded
    // document reports GB18030, so those are saved in GB18030. In every case the value, with
    // characters such as 中 and 😀, must read back unchanged.
    const struct {
        const char* declared;
        const char* saved;
    } cases[] = {
        {"ISO-8859-1", "ISO-8859-1"}, {"KOI8-R", "KOI8-R"},     {"EUC-JP", "EUC-JP"},
        {"KOI8.R", "GB18030"},        {"SHIFT.JIS", "GB18030"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.declared);
        TempDir dir;
        const fs::path file = dir / "Config.xml";
        ASSERT_TRUE(replaceFile(file, "<?xml version=\"1.0\" encoding=\"" + std::string(c.declared) +
                                          "\"?>\n<r><a v=\"x\"/></r>\n"));
        auto doc = XmlDocument::load(file);
        ASSERT_TRUE(doc.has_value());
        ASSERT_TRUE(doc->setAttribute(0, "w", "中文 \"ď😀\"é"));
        ASSERT_TRUE(doc->save(file));
        const auto again = XmlDocument::load(file);
        ASSERT_TRUE(again.has_value());
        EXPECT_EQ(again->encoding(), c.saved);
        EXPECT_EQ(again->attribute(0, "v"), "x");
        EXPECT_EQ(again->attribute(0, "w"), "中文 \"ď😀\"é");
    }
}

// U+0001 cannot be written, so save must fail for both declared encodings. The old bytes must
// remain, and the directory must hold only Config.xml, so any file written during the save has
// been removed.
TEST(XmlDocument, SaveThatWouldNotLoadAgainFailsAndKeepsTheOldFile) {
    TempDir dir;
    const fs::path file = dir / "Config.xml";
    const std::string old = toGbk(kConfigUtf8);
    ASSERT_TRUE(replaceFile(file, old));
    for (const char* encoding : {"GBK", "UTF-8"}) {
        SCOPED_TRACE(encoding);
        auto doc = XmlDocument::parse("<?xml version=\"1.0\" encoding=\"" + std::string(encoding) +
                                      "\"?><r><a v=\"1\"/></r>");
        ASSERT_TRUE(doc.has_value());
        // XML 1.0 has no way to write U+0001, not even as a character reference.
        ASSERT_TRUE(doc->setAttribute(0, "v", "a\x01b"));
        EXPECT_FALSE(doc->save(file));
        EXPECT_EQ(readFile(file).value(), old);
        EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1)
            << "no temporary file left";
    }
}

// A default-built document has no children, serializes to an empty string and refuses changes. A
// moved-from document reports zero children instead of failing, and the new one holds the data.
TEST(XmlDocument, EmptyAndMovedDocumentsAreHarmless) {
    XmlDocument empty;
    EXPECT_EQ(empty.childCount(), 0);
    EXPECT_EQ(empty.serialize(), "");
    EXPECT_FALSE(empty.setAttribute(0, "a", "b"));

    auto doc = XmlDocument::parse("<r><a x=\"1\"/></r>");
    ASSERT_TRUE(doc.has_value());
    XmlDocument moved = std::move(*doc);
    EXPECT_EQ(moved.attribute(0, "x"), "1");
    EXPECT_EQ(doc->childCount(), 0);  // NOLINT(bugprone-use-after-move): moved-from stays usable
}

}  // namespace
}  // namespace tb::base
