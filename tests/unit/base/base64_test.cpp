/*
 * Tests the standard Base64 codec. Encoding pads its output and adds no line breaks. Decoding
 * skips blanks, tabs and CRLF, and gives no value for characters outside the standard alphabet,
 * wrong or misplaced padding, or a bad length.
 */
#include "base/base64.h"

#include <gtest/gtest.h>

using namespace std::string_literals;

namespace tb::base {
namespace {

// Every 3 input bytes make four characters, and a short last group is padded: "f" takes two '=',
// "fo" takes one, "foo" takes none.
TEST(Base64, EncodesPaddedWithoutLineBreaks) {
    EXPECT_EQ(base64Encode(""), "");
    EXPECT_EQ(base64Encode("f"), "Zg==");
    EXPECT_EQ(base64Encode("fo"), "Zm8=");
    EXPECT_EQ(base64Encode("foo"), "Zm9v");
    EXPECT_EQ(base64Encode("foob"), "Zm9vYg==");
    EXPECT_EQ(base64Encode("\0\xFF"s), "AP8=");
    EXPECT_EQ(base64Encode(std::string(100, 'x')).find_first_of("\r\n"), std::string::npos);
}

TEST(Base64, DecodesWithBlanksAndLineBreaks) {
    struct Case {
        std::string in;
        std::string out;
    };
    const Case cases[] = {
        {"", ""},     {"Zm9vYg==", "foob"}, {"Zm9v\r\nYg==", "foob"}, {" Zm9v\tYg==\r\n", "foob"},
        {"\r\n", ""}, {"AP8=", "\0\xFF"s},
    };
    for (const Case& c : cases) {
        const auto decoded = base64Decode(c.in);
        ASSERT_TRUE(decoded.has_value()) << c.in;
        EXPECT_EQ(*decoded, c.out) << c.in;
    }
}

// 512 bytes hold each value from 0 to 255 twice and encode to 684 characters: 171 groups of four.
TEST(Base64, MimeLinesRoundTripEveryByte) {
    std::string bytes;
    for (int i = 0; i < 512; ++i)
        bytes += static_cast<char>(i & 0xFF);
    const std::string encoded = base64Encode(bytes);
    std::string mime;
    // Cuts the text into MIME-style lines of 76 characters, each ending in CRLF; 684 characters
    // make exactly nine lines.
    for (size_t i = 0; i < encoded.size(); i += 76)
        mime += encoded.substr(i, 76) + "\r\n";
    EXPECT_EQ(base64Decode(encoded), bytes);
    EXPECT_EQ(base64Decode(mime), bytes);
}

// Data after closing padding, such as a second padded group, is refused, as are non-ASCII
// characters.
TEST(Base64, GarbageGivesNothing) {
    const std::string cases[] = {
        "Zm9v!",     // outside the alphabet
        "Zm9vYg=",   // padding cut short
        "Zm9vY",     // bad length
        "Zg",        // padding missing
        "Zm=9",      // padding in the middle
        "Zm9v-_8=",  // URL-safe alphabet
        "Zm9v\0"s,   // NUL
        "Zm9vYg==Zg==", "中文",
    };
    for (const std::string& c : cases)
        EXPECT_FALSE(base64Decode(c).has_value()) << c;
}

}  // namespace
}  // namespace tb::base
