#include "base/gbk.h"

#include <iconv.h>
#include <cerrno>
#include <cstdint>
#include <vector>

namespace tb::base {

namespace {

// One converter per direction and thread: iconv_t is not safe to share, and opening one
// per call costs more than the conversion of a short text.
class Converter {
public:
    Converter(const char* to, const char* from)
        : cd_(iconv_open(to, from)) {}
    ~Converter() {
        if (valid())
            iconv_close(cd_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    bool valid() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

    // Converts as much as possible; returns the errno of the stop (0 when all input was
    // taken) and leaves `in` at the first byte not converted.
    int convert(std::string_view& in, std::string& out) {
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        char buffer[4096];
        while (!in.empty()) {
            char* src = const_cast<char*>(in.data());
            size_t srcLeft = in.size();
            char* dst = buffer;
            size_t dstLeft = sizeof buffer;
            const size_t rc = iconv(cd_, &src, &srcLeft, &dst, &dstLeft);
            const int err = rc == static_cast<size_t>(-1) ? errno : 0;
            out.append(buffer, static_cast<size_t>(dst - buffer));
            const size_t taken = in.size() - srcLeft;
            in.remove_prefix(taken);
            if (err == E2BIG)
                continue;
            if (err != 0)
                return err;
            if (taken == 0 && !in.empty())  // no progress without an error: never loop
                return EILSEQ;
        }
        return 0;
    }

private:
    iconv_t cd_;
};

Converter& utf8ToGb() {
    thread_local Converter c("GB18030", "UTF-8");
    return c;
}

Converter& gbToUtf8() {
    thread_local Converter c("UTF-8", "GB18030");
    return c;
}

// The two-byte codes, read once from iconv's own GB18030 tables. Nearly all Chinese text
// is made of them, and a table lookup is many times cheaper than a converter call: whole
// list files and catalogue pages go through here. Four-byte codes and bytes that form no
// character still go to iconv, one at a time.
class TwoByteCodes {
public:
    static constexpr int kLeads = 0xFE - 0x81 + 1;
    static constexpr int kTrails = 0xFE - 0x40 + 1;

    TwoByteCodes();

    // The character of lead `lead` and trail `trail`, or 0 when the pair is none.
    char16_t decode(unsigned char lead, unsigned char trail) const {
        if (lead < 0x81 || lead > 0xFE || trail < 0x40 || trail > 0xFE)
            return 0;
        return decode_[size_t((lead - 0x81) * kTrails + (trail - 0x40))];
    }
    // The pair (lead << 8 | trail) iconv writes for `c`, or 0 when it writes no pair.
    uint16_t encode(char32_t c) const { return c < encode_.size() ? encode_[c] : 0; }

private:
    std::vector<char16_t> decode_;
    std::vector<uint16_t> encode_;
};

char32_t readUtf32(const char* p) {
    const auto b = [p](int i) { return char32_t(static_cast<unsigned char>(p[i])); };
    return b(0) | b(1) << 8 | b(2) << 16 | b(3) << 24;
}

// Runs iconv over `in` as far as it goes; returns the bytes taken and sets `out` to what
// came out. Stops at the first error.
size_t convertSome(iconv_t cd, std::string_view in, std::string& out, size_t outSize) {
    out.assign(outSize, '\0');
    char* src = const_cast<char*>(in.data());
    size_t srcLeft = in.size();
    char* dst = out.data();
    size_t dstLeft = out.size();
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    out.resize(out.size() - dstLeft);
    return in.size() - srcLeft;
}

TwoByteCodes::TwoByteCodes()
    : decode_(size_t(kLeads * kTrails), 0),
      encode_(0x10000, 0) {
    const iconv_t toUtf32 = iconv_open("UTF-32LE", "GB18030");
    if (toUtf32 == reinterpret_cast<iconv_t>(-1))
        return;  // no converter: every non-ASCII byte goes the slow way and fails there
    // Every pair, decoded in one pass that steps over the pairs iconv refuses.
    std::vector<uint16_t> pairs;
    pairs.reserve(size_t(kLeads * (kTrails - 1)));
    std::string bytes;
    bytes.reserve(2 * pairs.capacity());
    for (int lead = 0x81; lead <= 0xFE; ++lead) {
        for (int trail = 0x40; trail <= 0xFE; ++trail) {
            if (trail == 0x7F)
                continue;
            pairs.push_back(uint16_t(lead << 8 | trail));
            bytes += char(lead);
            bytes += char(trail);
        }
    }
    std::string out;
    for (size_t at = 0; at < pairs.size();) {
        const size_t taken =
            convertSome(toUtf32, std::string_view(bytes).substr(2 * at), out, 4 * (pairs.size() - at));
        // One pair gives one character; anything else and the rest stays with iconv.
        if (taken % 2 != 0 || out.size() != 2 * taken)
            break;
        for (size_t i = 0; i < taken / 2; ++i) {
            const char32_t code = readUtf32(out.data() + 4 * i);
            if (code == 0 || code > 0xFFFF)
                continue;
            const uint16_t pair = pairs[at + i];
            decode_[size_t(((pair >> 8) - 0x81) * kTrails + ((pair & 0xFF) - 0x40))] = char16_t(code);
            // Where two pairs read as one character, the first is written: both read back
            // as that character.
            if (encode_[code] == 0)
                encode_[code] = pair;
        }
        at += taken / 2 + 1;  // past the pair iconv stopped at, if any
    }
    iconv_close(toUtf32);
}

const TwoByteCodes& twoByteCodes() {
    static const TwoByteCodes codes;
    return codes;
}

// Length of the well-formed UTF-8 sequence at the start of `s`, or 0 when the first
// byte starts none (stray trail byte, overlong form, surrogate, beyond U+10FFFF, cut short).
size_t utf8SequenceLength(std::string_view s) {
    const auto b = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
    const auto trail = [&](size_t i) { return i < s.size() && (b(i) & 0xC0) == 0x80; };
    const unsigned char c = b(0);
    if (c < 0x80)
        return 1;
    if (c >= 0xC2 && c <= 0xDF)
        return trail(1) ? 2 : 0;
    if (c >= 0xE0 && c <= 0xEF) {
        if (!trail(1) || !trail(2))
            return 0;
        if (c == 0xE0 && b(1) < 0xA0)
            return 0;
        if (c == 0xED && b(1) >= 0xA0)
            return 0;
        return 3;
    }
    if (c >= 0xF0 && c <= 0xF4) {
        if (!trail(1) || !trail(2) || !trail(3))
            return 0;
        if (c == 0xF0 && b(1) < 0x90)
            return 0;
        if (c == 0xF4 && b(1) >= 0x90)
            return 0;
        return 4;
    }
    return 0;
}

void appendReplacement(std::string& out) {
    out += "\xEF\xBF\xBD";
}

}  // namespace

std::string toGbk(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    appendGbk(utf8, out);
    return out;
}

void appendGbk(std::string_view utf8, std::string& out) {
    const TwoByteCodes* codes = nullptr;  // built on the first character past ASCII
    size_t i = 0;
    while (i < utf8.size()) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        if (c < 0x80) {
            out += char(c);
            ++i;
            continue;
        }
        const size_t len = utf8SequenceLength(utf8.substr(i));
        if (len == 0) {
            out += '?';
            ++i;
            continue;
        }
        if (len <= 3) {
            const auto b = [&](size_t k) { return char32_t(static_cast<unsigned char>(utf8[i + k]) & 0x3F); };
            const char32_t code =
                len == 2 ? char32_t(c & 0x1F) << 6 | b(1) : char32_t(c & 0x0F) << 12 | b(1) << 6 | b(2);
            if (!codes)
                codes = &twoByteCodes();
            if (const uint16_t pair = codes->encode(code)) {
                out += char(pair >> 8);
                out += char(pair & 0xFF);
                i += len;
                continue;
            }
        }
        // A four-byte code: iconv writes it, or "?" where GB18030 holds no such character.
        std::string_view one = utf8.substr(i, len);
        Converter& conv = utf8ToGb();
        if (!conv.valid() || conv.convert(one, out) != 0)
            out += '?';
        i += len;
    }
}

std::string fromGbk(std::string_view gbk) {
    std::string out;
    out.reserve(gbk.size() + gbk.size() / 2);
    const TwoByteCodes* codes = nullptr;  // built on the first byte past ASCII
    size_t i = 0;
    while (i < gbk.size()) {
        const auto c = static_cast<unsigned char>(gbk[i]);
        if (c < 0x80) {
            out += char(c);
            ++i;
            continue;
        }
        if (!codes)
            codes = &twoByteCodes();
        if (i + 1 < gbk.size()) {
            if (const char16_t code = codes->decode(c, static_cast<unsigned char>(gbk[i + 1]))) {
                if (code < 0x800) {
                    out += char(0xC0 | code >> 6);
                } else {
                    out += char(0xE0 | code >> 12);
                    out += char(0x80 | (code >> 6 & 0x3F));
                }
                out += char(0x80 | (code & 0x3F));
                i += 2;
                continue;
            }
        }
        // The rest: a four-byte code, or bytes that form no character. A code is at most
        // four bytes long, so iconv is given one more byte until it takes or refuses them;
        // a digit second byte can only start a four-byte code, which is tried whole.
        Converter& conv = gbToUtf8();
        const bool fourBytes = i + 1 < gbk.size() && gbk[i + 1] >= '0' && gbk[i + 1] <= '9';
        bool taken = false;
        for (size_t length = fourBytes ? 4 : 1; conv.valid() && length <= 4 && i + length <= gbk.size();
             ++length) {
            std::string_view code = gbk.substr(i, length);
            const size_t before = out.size();
            const int err = conv.convert(code, out);
            if (err == 0) {
                i += length;
                taken = true;
                break;
            }
            out.resize(before);
            if (err != EINVAL)
                break;
        }
        if (!taken) {
            // One replacement character for the first byte; the next byte may well start
            // a valid character.
            appendReplacement(out);
            ++i;
        }
    }
    return out;
}

}  // namespace tb::base
