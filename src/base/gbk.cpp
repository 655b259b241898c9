#include "base/gbk.h"

#include <iconv.h>
#include <cerrno>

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
    Converter& conv = utf8ToGb();
    // Runs of well-formed UTF-8 go to iconv whole; each bad byte becomes "?" here, so
    // iconv never sees input it could stop on or silently skip.
    size_t runStart = 0;
    size_t i = 0;
    const auto flush = [&](size_t end) {
        std::string_view run = utf8.substr(runStart, end - runStart);
        while (!run.empty()) {
            const int err = conv.valid() ? conv.convert(run, out) : EILSEQ;
            if (err == 0)
                break;
            // A character GB18030 cannot hold (should not happen): "?" for it.
            out += '?';
            const size_t len = utf8SequenceLength(run);
            run.remove_prefix(len == 0 ? 1 : len);
        }
    };
    while (i < utf8.size()) {
        const size_t len = utf8SequenceLength(utf8.substr(i));
        if (len == 0) {
            flush(i);
            out += '?';
            ++i;
            runStart = i;
        } else {
            i += len;
        }
    }
    flush(utf8.size());
    return out;
}

std::string fromGbk(std::string_view gbk) {
    std::string out;
    out.reserve(gbk.size() + gbk.size() / 2);
    Converter& conv = gbToUtf8();
    std::string_view rest = gbk;
    while (!rest.empty()) {
        const int err = conv.valid() ? conv.convert(rest, out) : EILSEQ;
        if (err == 0)
            break;
        // Invalid or cut-off sequence: one replacement character for its first byte, then
        // go on with the next byte, which may well start a valid character.
        appendReplacement(out);
        rest.remove_prefix(1);
    }
    return out;
}

}  // namespace tb::base
