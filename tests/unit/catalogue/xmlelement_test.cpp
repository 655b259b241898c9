// The read-only element view of a parsed document.

#include "base/xmldocument.h"

#include "base/gbk.h"

#include <gtest/gtest.h>

namespace tb::base {
namespace {

// The document is parsed from GBK bytes that carry a GBK declaration. children() returns element
// children only, skipping text, comments and CDATA, so the root has three. Names keep their prefix
// as written, and child() and attribute() match that full name, so "b" and "y" find nothing.
// Attributes are indexed in document order with entities resolved, including a character reference
// above U+FFFF. An index out of range gives nullopt.
TEST(XmlElement, ChildrenAndAttributesByPosition) {
    const auto doc =
        XmlDocument::parse(toGbk("<?xml version=\"1.0\" encoding=\"GBK\"?><根 xmlns:n=\"urn:x\">text<!-- c "
                                 "--><a z=\"1\" 甲=\"中&amp;文\" "
                                 "n:y=\"&#x20000;\"/><![CDATA[skip]]><n:b/><a/></根>"));
    ASSERT_TRUE(doc.has_value());
    const XmlElement root = doc->root();
    ASSERT_TRUE(root);
    EXPECT_EQ(root.name(), "根");
    const auto kids = root.children();
    ASSERT_EQ(kids.size(), 3u);
    EXPECT_EQ(kids[1].name(), "n:b");
    EXPECT_EQ(root.child("n:b").name(), "n:b");
    EXPECT_FALSE(root.child("b"));
    EXPECT_EQ(root.child("a").attributeCount(), 3);  // the first "a"

    const XmlElement a = kids[0];
    EXPECT_EQ(a.attributeAt(0), "1");
    EXPECT_EQ(a.attributeAt(1), "中&文");
    EXPECT_EQ(a.attributeAt(2), "𠀀");
    EXPECT_FALSE(a.attributeAt(3).has_value());
    EXPECT_FALSE(a.attributeAt(-1).has_value());
    EXPECT_EQ(a.attribute("甲"), "中&文");
    EXPECT_EQ(a.attribute("n:y"), "𠀀");
    EXPECT_FALSE(a.attribute("y").has_value());
    EXPECT_EQ(kids[2].attributeCount(), 0);
    EXPECT_FALSE(kids[2].nextSibling());
    EXPECT_FALSE(kids[2].firstChild());
}

// plainText gives a value only when an element holds nothing but character data, with entities
// resolved and whitespace kept. An empty element gives an empty string. CDATA, a child element, a
// comment or a processing instruction gives nullopt.
TEST(XmlElement, PlainTextOnlyForCharacterData) {
    const auto doc = XmlDocument::parse(
        "<r><t>one &amp; two</t><e/><f></f><c><![CDATA[x]]></c><k>a<b/></k><m>a<!--x-->b</m><p>a<?pi x?></p>"
        "<s>  blanks kept  </s></r>");
    ASSERT_TRUE(doc.has_value());
    const XmlElement r = doc->root();
    EXPECT_EQ(r.child("t").plainText(), "one & two");
    EXPECT_EQ(r.child("e").plainText(), "");
    EXPECT_EQ(r.child("f").plainText(), "");
    EXPECT_FALSE(r.child("c").plainText().has_value());
    EXPECT_FALSE(r.child("k").plainText().has_value());
    EXPECT_FALSE(r.child("m").plainText().has_value());
    EXPECT_FALSE(r.child("p").plainText().has_value());
    EXPECT_EQ(r.child("s").plainText(), "  blanks kept  ");
}

// A default-constructed element is null, and every accessor answers with an empty or absent value
// rather than failing. A default-constructed document has a null root.
TEST(XmlElement, NullElementAnswersEmpty) {
    const XmlElement none;
    EXPECT_TRUE(none.isNull());
    EXPECT_EQ(none.name(), "");
    EXPECT_FALSE(none.firstChild());
    EXPECT_TRUE(none.children().empty());
    EXPECT_EQ(none.attributeCount(), 0);
    EXPECT_FALSE(none.attributeAt(0).has_value());
    EXPECT_FALSE(none.plainText().has_value());
    EXPECT_FALSE(XmlDocument().root());
}

}  // namespace
}  // namespace tb::base
