/*
 * Shared helpers for the fuzz targets: a property check that aborts on failure, a per-process
 * scratch folder made lazily and removed at exit, whole-file write and read helpers that abort
 * when the file cannot be used, and a strict UTF-8 validator.
 */
#include "fuzz/fuzzsupport.h"

#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace tb::fuzz {

namespace {

// Empty until the first call to scratchFolder.
std::filesystem::path folder;

void removeFolder() {
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing during exit.
    std::filesystem::remove_all(folder, ec);
}

}  // namespace

void check(bool holds, const char* what) {
    if (holds)
        return;
    std::fprintf(stderr, "property violated: %s\n", what);
    // Aborting makes libFuzzer treat the input as a crash and keep it.
    std::abort();
}

const std::filesystem::path& scratchFolder() {
    if (folder.empty()) {
        std::string pattern = (std::filesystem::temp_directory_path() / "tonebrook-fuzz-XXXXXX").string();
        // mkdtemp replaces the XXXXXX in place, which is why a writable string buffer is passed.
        check(mkdtemp(pattern.data()) != nullptr, "a scratch folder can be made");
        folder = pattern;
        // Registered only once, because folder is no longer empty on later calls.
        std::atexit(removeFolder);
    }
    return folder;
}

void writeBytes(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing before the check makes a failed flush count as a failed write.
    out.close();
    check(out.good(), "the scratch file can be written");
}

std::string readBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    check(in.good(), "the file can be read");
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

bool isUtf8(std::string_view text) {
    size_t i = 0;
    const auto at = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    while (i < text.size()) {
        const unsigned char c = at(i);
        size_t len = 0;
        unsigned char lo = 0x80;
        unsigned char hi = 0xBF;
        if (c < 0x80) {
            ++i;
            continue;
        }
        // C0 and C1 lead bytes would only give overlong two-byte forms, so they are rejected
        // together with F5 and above.
        if (c >= 0xC2 && c <= 0xDF) {
            len = 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            len = 3;
            // The second byte's range rules out overlong forms (E0 and F0), surrogates (ED) and
            // values past U+10FFFF (F4); for example, ED A0 80 is rejected because A0 is above 9F.
            lo = c == 0xE0 ? 0xA0 : 0x80;
            hi = c == 0xED ? 0x9F : 0xBF;
        } else if (c >= 0xF0 && c <= 0xF4) {
            len = 4;
            lo = c == 0xF0 ? 0x90 : 0x80;
            hi = c == 0xF4 ? 0x8F : 0xBF;
        } else {
            return false;
        }
        // The length is checked before any continuation byte is read, so a truncated sequence at
        // the end fails instead of reading past it.
        if (i + len > text.size() || at(i + 1) < lo || at(i + 1) > hi)
            return false;
        // Bytes after the second only need to have the form 10xxxxxx.
        for (size_t k = 2; k < len; ++k) {
            if ((at(i + k) & 0xC0) != 0x80)
                return false;
        }
        i += len;
    }
    return true;
}

}  // namespace tb::fuzz
