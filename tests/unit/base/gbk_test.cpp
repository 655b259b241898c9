#include "base/gbk.h"

#include <gtest/gtest.h>

using namespace std::string_literals;

namespace tb::base {
namespace {

const std::string kReplacement = "\xEF\xBF\xBD";

TEST(Gbk, RoundTripsTextIncludingFourByteCharactersAndNul) {
    struct Case {
        std::string utf8;
        std::string gbk;
    };
    const Case cases[] = {
        {"", ""},
        {"abc", "abc"},
        {"中文", "\xD6\xD0\xCE\xC4"},
        {"\xE3\x80\x80", "\xA1\xA1"},          // ideographic space
        {"𠀀", "\x95\x32\x82\x36"},            // U+20000, four bytes
        {"\xE3\x90\x81", "\x81\x39\xEF\x30"},  // U+3401, four bytes in the BMP
        {"€", "\xA2\xE3"},
        {"a\0中\0"s, "a\0\xD6\xD0\0"s},
        {"月神传说", "\xD4\xC2\xC9\xF1\xB4\xAB\xCB\xB5"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(toGbk(c.utf8), c.gbk) << c.utf8;
        EXPECT_EQ(fromGbk(c.gbk), c.utf8) << c.utf8;
    }
}

TEST(Gbk, InvalidUtf8BecomesQuestionMarks) {
    EXPECT_EQ(toGbk("a\xFF"
                    "b"),
              "a?b");
    EXPECT_EQ(toGbk("\xC3"), "?");                 // cut short at the end
    EXPECT_EQ(toGbk("\xC0\xAF"), "??");            // overlong
    EXPECT_EQ(toGbk("\xED\xA0\x80"), "???");       // surrogate
    EXPECT_EQ(toGbk("\xF4\x90\x80\x80"), "????");  // beyond U+10FFFF
    EXPECT_EQ(toGbk("中\x80文"), "\xD6\xD0?\xCE\xC4");
}

TEST(Gbk, BytesFormingNoCharacterBecomeReplacementCharacters) {
    struct Case {
        std::string gbk;
        std::string utf8;
    };
    const Case cases[] = {
        {"\x80", kReplacement},
        {"\xFF", kReplacement},
        {"A\x81", "A" + kReplacement},  // lead byte cut off at the end
        {"\x81\x20"
         "b",
         kReplacement + " b"},             // bad trail byte: the trail survives
        {"\x95\x32", kReplacement + "2"},  // four-byte form cut short
        {"\xD6\xD0\xFF\xCE\xC4", "中" + kReplacement + "文"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fromGbk(c.gbk), c.utf8);
}

TEST(Gbk, LongTextSurvivesBufferBoundaries) {
    std::string utf8;
    std::string gbk;
    for (int i = 0; i < 5000; ++i) {
        utf8 += "中𠀀a";
        gbk +=
            "\xD6\xD0\x95\x32\x82\x36"
            "a";
    }
    EXPECT_EQ(toGbk(utf8), gbk);
    EXPECT_EQ(fromGbk(gbk), utf8);
}

}  // namespace
}  // namespace tb::base
