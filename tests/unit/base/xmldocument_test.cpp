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

bool contains(const std::string& haystack, const std::string& needle) {
    return haystack.find(needle) != std::string::npos;
}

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

TEST(XmlDocument, UnchangedDocumentSerializesToTheSameBytes) {
    const std::string bytes = toGbk(kConfigUtf8);
    const auto doc = XmlDocument::parse(bytes);
    ASSERT_TRUE(doc.has_value());
    EXPECT_EQ(doc->serialize(), bytes);
}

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
    EXPECT_FALSE(contains(saved, "&#"));
    EXPECT_EQ(fromGbk(saved).find("中文\""), fromGbk(saved).rfind("中文\""));  // old Name gone

    const auto again = XmlDocument::load(file);
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(again->encoding(), "GBK");
    EXPECT_EQ(again->childCount(), 4);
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

    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(::inotify_add_watch(watch, secret.c_str(), IN_OPEN | IN_ACCESS), 0);
    ASSERT_GE(::inotify_add_watch(watch, dtd.c_str(), IN_OPEN | IN_ACCESS), 0);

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
    EXPECT_LT(::read(watch, events, sizeof events), 0) << "a document opened a file";
    // The watch does see a read.
    ASSERT_TRUE(readFile(secret).has_value());
    EXPECT_GT(::read(watch, events, sizeof events), 0);
    ::close(watch);
}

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

TEST(XmlDocument, InternalEntityInAttributeReadsAsItsText) {
    const auto doc = XmlDocument::parse("<!DOCTYPE r [<!ENTITY n \"中文\">]><r><a v=\"&n;!\"/></r>");
    ASSERT_TRUE(doc.has_value());
    EXPECT_EQ(doc->attribute(0, "v"), "中文!");
}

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
