#include "platform/mpvprobe.h"

#include "platform/mpvlibrary.h"

#include <charconv>
#include <filesystem>
#include <optional>
#include <string_view>

namespace tb::platform {

namespace {

// The number at the front of `text`, which is then cut off; nothing when it holds none.
std::optional<unsigned long> takeNumber(std::string_view& text) {
    unsigned long number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (error != std::errc() || number > 0xffff)
        return std::nullopt;
    text.remove_prefix(size_t(end - text.data()));
    return number;
}

}  // namespace

unsigned long MpvProbe::installedVersion(const LibrarySearch& search) {
    const std::string_view name = MpvLibrary::kFileName;
    const std::optional<std::string> found = search.find(std::string(name));
    if (!found)
        return 0;
    // The loader's name carries the major version ("libmpv.so.2"); the file it links to is
    // named for the whole client API version ("libmpv.so.2.1.0").
    const std::string_view stem = "libmpv.so.";
    std::string_view majorText = name.substr(stem.size());
    const unsigned long major = takeNumber(majorText).value_or(0);
    std::error_code error;
    const std::string real = std::filesystem::canonical(*found, error).filename().string();
    std::string_view rest = error ? std::string_view{} : std::string_view(real);
    unsigned long minor = 0;
    if (rest.substr(0, stem.size()) == stem) {
        rest.remove_prefix(stem.size());
        if (takeNumber(rest) == major && rest.substr(0, 1) == ".") {
            rest.remove_prefix(1);
            minor = takeNumber(rest).value_or(0);
        }
    }
    return (major << 16) | minor;
}

}  // namespace tb::platform
