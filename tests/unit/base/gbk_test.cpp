#include "base/gbk.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <cerrno>
#include <random>

using namespace std::string_literals;

namespace tb::base {
namespace {

const std::string kReplacement = "\xEF\xBF\xBD";

// What glibc's GB18030 converter makes of a text with the codec's rules for bad input, one
// iconv call a run: the codec's table must agree with it on every code.
class Reference {
public:
    Reference(const char* to, const char* from)
        : cd_(iconv_open(to, from)) {}
    ~Reference() { iconv_close(cd_); }
    Reference(const Reference&) = delete;
    Reference& operator=(const Reference&) = delete;

    // Converts from the start of `in` until an error; returns its errno, 0 when all was taken.
    int convert(std::string_view& in, std::string& out) {
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        std::string buffer(4 * in.size() + 16, '\0');
        char* src = const_cast<char*>(in.data());
        size_t srcLeft = in.size();
        char* dst = buffer.data();
        size_t dstLeft = buffer.size();
        const size_t rc = iconv(cd_, &src, &srcLeft, &dst, &dstLeft);
        out.append(buffer.data(), buffer.size() - dstLeft);
        in.remove_prefix(in.size() - srcLeft);
        return rc == size_t(-1) ? errno : 0;
    }

private:
    iconv_t cd_;
};

// Bad bytes become U+FFFD one at a time, the next byte starting afresh.
std::string referenceDecode(std::string_view gbk) {
    static Reference conv("UTF-8", "GB18030");
    std::string out;
    while (!gbk.empty()) {
        if (conv.convert(gbk, out) == 0)
            break;
        out += kReplacement;
        gbk.remove_prefix(1);
    }
    return out;
}

// Well-formed UTF-8 only: a character GB18030 cannot hold becomes "?".
std::string referenceEncode(std::string_view utf8, size_t characterLength) {
    static Reference conv("GB18030", "UTF-8");
    std::string out;
    while (!utf8.empty()) {
        if (conv.convert(utf8, out) == 0)
            break;
        out += '?';
        utf8.remove_prefix(characterLength);
    }
    return out;
}

std::string utf8Of(char32_t c) {
    std::string s;
    if (c < 0x80) {
        s += char(c);
    } else if (c < 0x800) {
        s += char(0xC0 | c >> 6);
        s += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        s += char(0xE0 | c >> 12);
        s += char(0x80 | (c >> 6 & 0x3F));
        s += char(0x80 | (c & 0x3F));
    } else {
        s += char(0xF0 | c >> 18);
        s += char(0x80 | (c >> 12 & 0x3F));
        s += char(0x80 | (c >> 6 & 0x3F));
        s += char(0x80 | (c & 0x3F));
    }
    return s;
}

TEST(Gbk, EveryCodeAgreesWithTheSystemConverter) {
    // Every pair a lead byte can start, between ASCII so a refused pair shows how it resyncs.
    for (int lead = 0x80; lead <= 0xFF; ++lead) {
        for (int trail = 0; trail <= 0xFF; ++trail) {
            const std::string bytes = {'a', char(lead), char(trail), 'b'};
            ASSERT_EQ(fromGbk(bytes), referenceDecode(bytes)) << std::hex << lead << " " << trail;
        }
    }
    // Every character of the first plane and a sample of the others.
    for (char32_t c = 1; c < 0x110000; c += c < 0x10000 ? 1 : 97) {
        if (c >= 0xD800 && c <= 0xDFFF)
            continue;
        const std::string text = utf8Of(c);
        ASSERT_EQ(toGbk(text), referenceEncode(text, text.size())) << std::hex << unsigned(c);
    }
}

TEST(Gbk, RandomBytesDecodeAsTheSystemConverterDoes) {
    // Bytes drawn where the codes live: leads, both kinds of trail, four-byte digits.
    const std::string alphabet =
        "\x81\x82\x84\x90\xA1\xB0\xD6\xE3\xFE\xFF\x80\x30\x35\x39\x40\x7E\x7F\xA0"
        "a\r";
    std::mt19937 random(7);
    for (int round = 0; round < 20000; ++round) {
        std::string bytes(random() % 12, '\0');
        for (char& b : bytes)
            b = random() % 4 == 0 ? char(random() % 256) : alphabet[random() % alphabet.size()];
        ASSERT_EQ(fromGbk(bytes), referenceDecode(bytes)) << ::testing::PrintToString(bytes);
    }
}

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
