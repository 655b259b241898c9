// Documents that declare entities to blow up: no file or answer of this program carries a
// DOCTYPE, so such a document is read without expanding anything, or refused, and costs
// what a document of its own size costs. What libxml2 allocates is counted (the program's
// main installs the counter), and a parse that asks for far more than its input is cut off.

#include "base/xmldocument.h"
#include "unit/base/xmlmemory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

namespace tb::base {
namespace {

using test::resetXmlCounts;
using test::xmlBudgetExceeded;
using test::xmlBytesRequested;
using test::xmlPeakBytes;

std::string repeat(const std::string& piece, size_t times) {
    std::string out;
    out.reserve(piece.size() * times);
    for (size_t i = 0; i < times; ++i)
        out += piece;
    return out;
}

// Ten levels, each entity ten references to the one below: "&e9;" stands for 10^10 bytes.
std::string nestedEntities() {
    std::string decls = "<!ENTITY e0 \"hahahahaha\">";
    for (int level = 1; level < 10; ++level)
        decls += "<!ENTITY e" + std::to_string(level) + " \"" +
                 repeat("&e" + std::to_string(level - 1) + ";", 10) + "\">";
    return decls;
}

// A document element with the ten children Config.xml has; `first` is the first child.
std::string tenChildren(const std::string& first) {
    return "<Config>" + first + repeat("<c a=\"1\"/>", 9) + "</Config>";
}

// One way of amplifying: builds a document of about `size` bytes.
struct Form {
    const char* name;
    std::function<std::string(size_t size)> make;
};

const Form kForms[] = {
    {"one large entity, many references in an attribute",
     [](size_t size) {
         return "<!DOCTYPE Config [<!ENTITY a \"" + repeat("x", size / 2) + "\">]>" +
                tenChildren("<c v=\"" + repeat("&a;", size / 6) + "\"/>");
     }},
    {"one large entity, many references in text",
     [](size_t size) {
         return "<!DOCTYPE Config [<!ENTITY a \"" + repeat("x", size / 2) + "\">]>" +
                tenChildren("<c>" + repeat("&a;", size / 6) + "</c>");
     }},
    {"one large entity in many elements' attributes",
     [](size_t size) {
         return "<!DOCTYPE Config [<!ENTITY a \"" + repeat("x", size / 2) + "\">]>" +
                tenChildren(repeat("<c v=\"&a;\"/>", size / 24));
     }},
    {"nested entities in attributes",
     [](size_t size) {
         return "<!DOCTYPE Config [" + nestedEntities() + "]>" +
                tenChildren(repeat("<c v=\"&e9;\"/>", size / 14));
     }},
    {"nested entities in text",
     [](size_t size) {
         return "<!DOCTYPE Config [" + nestedEntities() + "]>" +
                tenChildren("<c>" + repeat("&e9;", size / 4) + "</c>");
     }},
    {"nested entities as an attribute default",
     [](size_t size) {
         return "<!DOCTYPE Config [" + nestedEntities() + "<!ATTLIST c v CDATA \"&e9;\">]>" +
                tenChildren(repeat("<c/>", size / 4));
     }},
    {"a large parameter entity referenced many times",
     [](size_t size) {
         return "<!DOCTYPE Config [<!ENTITY % p \"<!ENTITY x '" + repeat("x", size / 2) + "'>\">" +
                repeat("%p;", size / 6) + "]>" + tenChildren("<c v=\"&x;\"/>");
     }},
    {"nested parameter entities",
     [](size_t size) {
         std::string decls = "<!ENTITY % p0 \"" + repeat("x", 64) + "\">";
         for (int level = 1; level < 8; ++level)
             decls += "<!ENTITY % p" + std::to_string(level) + " \"" +
                      repeat("%p" + std::to_string(level - 1) + ";", 10) + "\">";
         return "<!DOCTYPE Config [" + decls + repeat("%p7;", size / 4) + "]>" + tenChildren("");
     }},
};

// Every value the readers can take out of `doc`, in all.
size_t readableBytes(const XmlDocument& doc) {
    size_t total = doc.serialize().size();
    for (XmlElement e = doc.root().firstChild(); e; e = e.nextSibling()) {
        for (int i = 0; i < e.attributeCount(); ++i)
            total += e.attributeAt(i).value_or("").size();
        total += e.plainText().value_or("").size();
    }
    for (int child = 0; child < std::min(doc.childCount(), 10); ++child) {
        for (const std::string& name : doc.attributeNames(child))
            total += doc.attribute(child, name).value_or("").size();
    }
    return total;
}

TEST(XmlAmplification, EntitiesCostNoMoreThanTheDocumentsOwnSize) {
    for (const size_t size : {size_t(100) * 1024, size_t(1024) * 1024}) {
        // What a document of this size without any DOCTYPE costs at most: one made of
        // small elements, a node for every few bytes.
        const std::string ownSize = tenChildren(repeat("<c>ab</c>", size / 9));
        // A parse that runs away is cut off here: a thousand times its size, as the
        // amplifying forms asked for, fails the allocation and ends the parse.
        const size_t budget = 64 * size;
        resetXmlCounts(budget);
        ASSERT_TRUE(XmlDocument::parse(ownSize).has_value());
        const size_t ownPeak = xmlPeakBytes();
        const size_t ownWork = xmlBytesRequested();

        for (const Form& form : kForms) {
            SCOPED_TRACE(std::string(form.name) + ", " + std::to_string(size / 1024) + " KB");
            const std::string bytes = form.make(size);
            ASSERT_GE(bytes.size(), size * 9 / 10);
            ASSERT_LE(bytes.size(), size * 11 / 10);
            resetXmlCounts(budget);
            {
                const auto doc = XmlDocument::parse(bytes);
                EXPECT_FALSE(xmlBudgetExceeded()) << xmlBytesRequested() << " bytes requested";
                // Read or refused; read, nothing taken out of it is longer than the document.
                if (doc)
                    EXPECT_LE(readableBytes(*doc), 4 * bytes.size());
            }
            EXPECT_LE(xmlPeakBytes(), 2 * ownPeak);
            EXPECT_LE(xmlBytesRequested(), 2 * ownWork);
            resetXmlCounts(SIZE_MAX);
        }
    }
}

TEST(XmlAmplification, ParameterEntitiesAreNeverExpanded) {
    // Declaring a general entity through a parameter entity is how a DOCTYPE hides a large
    // expansion; such a document is refused.
    const std::string doc =
        "<!DOCTYPE r [<!ENTITY % p \"<!ENTITY x 'expanded'>\"> %p;]><r><a v=\"&x;\">&x;</a></r>";
    EXPECT_FALSE(XmlDocument::parse(doc).has_value());
    // Undeclared, a reference to one is refused just the same.
    EXPECT_FALSE(XmlDocument::parse("<!DOCTYPE r [%p;]><r/>").has_value());
    // A general entity alone is still read, unexpanded.
    const auto plain = XmlDocument::parse("<!DOCTYPE r [<!ENTITY x 'expanded'>]><r><a v=\"&x;\">&x;</a></r>");
    ASSERT_TRUE(plain.has_value());
    EXPECT_EQ(plain->attribute(0, "v"), "&x;");
    // Only the declaration, saved as it was, holds the replacement text.
    const std::string saved = plain->serialize();
    EXPECT_EQ(saved.find("expanded", saved.find("expanded") + 1), std::string::npos);
}

}  // namespace
}  // namespace tb::base

int main(int argc, char** argv) {
    // Before anything touches libxml2: every block it allocates must come from the counter.
    if (!tb::base::test::installXmlMemoryCounter())
        return 1;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
