/*
 * Checks the byte-level text helpers against tables of inputs and their expected outputs.
 * percentEncode escapes a fixed set of bytes as "%" plus two uppercase hex digits,
 * percentEncodeText first turns UTF-8 into GBK bytes and then escapes them, and trim and the case
 * helpers act on single bytes only. Every case runs on its own, so the tests need no order.
 */
#include "base/text.h"
#include "base/percentencode.h"

#include <gtest/gtest.h>

using namespace std::string_literals;

namespace tb::base {
namespace {

// The table pins the edges of the escaped set: bytes 0x00 to 0x20 and 0x81 to 0xFF are escaped,
// while 0x7F and 0x80 pass. Of the printable bytes only # % * < > [ ] are escaped, so & = + ? / :
// pass and a whole URL can be encoded in one call.
TEST(PercentEncode, EncodesExactlyTheListedBytes) {
    struct Case {
        std::string in;
        std::string out;
    };
    const Case cases[] = {
        {"\x20", "%20"},
        {"\x21", "!"},
        {"\x80", "\x80"},
        {"\x81", "%81"},
        {"\xFF", "%FF"},
        {"\x00"s, "%00"},
        {"\x09", "%09"},
        {"\x1F", "%1F"},
        {"\x7F", "\x7F"},
        {" ", "%20"},
        {"#", "%23"},
        {"%", "%25"},
        {"*", "%2A"},
        {"<", "%3C"},
        {">", "%3E"},
        {"[", "%5B"},
        {"]", "%5D"},
        {"&", "&"},
        {"=", "="},
        {"+", "+"},
        {"?", "?"},
        {"/", "/"},
        {":", ":"},
        {"AZaz09-_.~!$'(),;@\\^`{|}\"", "AZaz09-_.~!$'(),;@\\^`{|}\""},
        {"http://h/a b.mp3?x=1&y=[2]#3", "http://h/a%20b.mp3?x=1&y=%5B2%5D%233"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(percentEncode(c.in), c.out) << "input byte(s): " << c.in;
}

TEST(PercentEncode, TextGoesOutAsGbkBytes) {
    EXPECT_EQ(percentEncodeText("中文"), "%D6%D0%CE%C4");
    EXPECT_EQ(percentEncodeText("mp3/歌 1.wma"), "mp3/%B8%E8%201.wma");
    EXPECT_EQ(percentEncodeText("𠀀"), "%952%826");  // 95 32 82 36: the digits stay
}

// Every byte of value 0x20 or less, NUL and control bytes included, is dropped from both ends,
// while bytes inside are kept. The multi-byte UTF-8 form of U+3000 stays because none of its bytes
// is 0x20 or below.
TEST(Text, TrimDropsBytesUpTo0x20AtBothEnds) {
    struct Case {
        std::string in;
        std::string out;
    };
    const Case cases[] = {
        {"", ""},
        {"   ", ""},
        {"  a b  ", "a b"},
        {"\t\r\n x\x01\x20", "x"},
        {"\0a\0"s, "a"},
        {"!x!", "!x!"},
        {"\x7F", "\x7F"},
        {"\xE3\x80\x80中\xE3\x80\x80", "\xE3\x80\x80中\xE3\x80\x80"},  // U+3000 is no blank here
    };
    for (const Case& c : cases)
        EXPECT_EQ(trim(c.in), c.out) << "input: " << c.in;
}

// Only A to Z fold. "@" (0x40) and "`" (0x60) differ by the same 0x20 as a letter pair yet still
// count as different, and the Latin-1 pair and GBK or UTF-8 bytes are compared exactly.
TEST(Text, CaseRulesTouchOnlyAsciiLetters) {
    EXPECT_TRUE(equalsIgnoreCase("Config.XML", "config.xml"));
    EXPECT_TRUE(equalsIgnoreCase("", ""));
    EXPECT_TRUE(equalsIgnoreCase("中文A", "中文a"));
    EXPECT_FALSE(equalsIgnoreCase("abc", "abd"));
    EXPECT_FALSE(equalsIgnoreCase("ab", "abc"));
    EXPECT_FALSE(equalsIgnoreCase("\xC4", "\xE4"));  // Latin-1 Ä/ä are not ASCII
    EXPECT_FALSE(equalsIgnoreCase("@", "`"));
    EXPECT_EQ(asciiLower("AbC中Z[@]"), "abc中z[@]");
}

}  // namespace
}  // namespace tb::base
