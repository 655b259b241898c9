#include "platform/librarysearch.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string_view>

namespace tb::platform {

namespace {

namespace fs = std::filesystem;

// The bytes of an ELF header that say which machine a file is built for: the word size and
// byte order (identification bytes 4 and 5) and the machine (bytes 18 and 19).
using Target = std::array<char, 4>;

std::optional<Target> targetOf(const std::string& path) {
    char header[20];
    std::ifstream in(path, std::ios::binary);
    if (!in.read(header, sizeof header) || std::memcmp(header,
                                                       "\x7f"
                                                       "ELF",
                                                       4) != 0)
        return std::nullopt;
    return Target{header[4], header[5], header[18], header[19]};
}

// Whether the loader would stop at `path`: a file is there and is not an ELF file built
// for another machine than this program's.
bool stopsAt(const std::string& path) {
    std::error_code error;
    if (!fs::is_regular_file(path, error))
        return false;
    static const std::optional<Target> own = targetOf("/proc/self/exe");
    const std::optional<Target> target = targetOf(path);
    return !own || !target || *target == *own;
}

// The NUL-ended string at `offset`, empty when it runs past the end.
std::string_view stringAt(std::string_view data, std::uint32_t offset) {
    if (offset >= data.size())
        return {};
    const size_t end = data.find('\0', offset);
    return end == std::string_view::npos ? std::string_view{} : data.substr(offset, end - offset);
}

std::vector<std::string> split(const char* list) {
    std::vector<std::string> out;
    if (!list || !*list)
        return out;
    std::string_view rest(list);
    while (true) {
        const size_t end = rest.find_first_of(":;");
        const std::string_view item = rest.substr(0, end);
        // The loader reads an empty entry as the current folder.
        out.emplace_back(item.empty() ? std::string_view(".") : item);
        if (end == std::string_view::npos)
            break;
        rest.remove_prefix(end + 1);
    }
    return out;
}

}  // namespace

LibrarySearch::LibrarySearch(std::vector<std::string> firstFolders, std::string cacheFile,
                             std::vector<std::string> lastFolders)
    : firstFolders_(std::move(firstFolders)),
      cacheFile_(std::move(cacheFile)),
      lastFolders_(std::move(lastFolders)) {}

LibrarySearch LibrarySearch::ofThisProcess() {
    std::vector<std::string> last;
#ifdef TONEBROOK_LIBRARY_ARCHITECTURE
    last.push_back("/lib/" TONEBROOK_LIBRARY_ARCHITECTURE);
    last.push_back("/usr/lib/" TONEBROOK_LIBRARY_ARCHITECTURE);
#endif
    if (sizeof(void*) == 8) {
        last.push_back("/lib64");
        last.push_back("/usr/lib64");
    }
    last.push_back("/lib");
    last.push_back("/usr/lib");
    return LibrarySearch(split(std::getenv("LD_LIBRARY_PATH")), "/etc/ld.so.cache", std::move(last));
}

std::optional<std::string> LibrarySearch::find(const std::string& name) const {
    for (const std::string& folder : firstFolders_) {
        const std::string path = folder + "/" + name;
        if (stopsAt(path))
            return path;
    }
    if (auto cached = findInCache(name))
        return cached;
    for (const std::string& folder : lastFolders_) {
        const std::string path = folder + "/" + name;
        if (stopsAt(path))
            return path;
    }
    return std::nullopt;
}

std::optional<std::string> LibrarySearch::findInCache(const std::string& name) const {
    // glibc's cache: the header "glibc-ld.so.cache1.1", the entry count and 28 more bytes,
    // then 24-byte entries (flags, name offset, path offset, 12 bytes unused here); the
    // offsets count from the start of the file. An older or damaged cache is left to the
    // folders after it, as the loader does.
    constexpr std::string_view kMagic("glibc-ld.so.cache1.1");
    constexpr size_t kHeaderSize = 48;
    constexpr size_t kEntrySize = 24;
    std::ifstream in(cacheFile_, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string_view data(bytes);
    if (data.size() < kHeaderSize || data.substr(0, kMagic.size()) != kMagic)
        return std::nullopt;
    std::uint32_t count = 0;
    std::memcpy(&count, data.data() + kMagic.size(), sizeof count);
    if (count > (data.size() - kHeaderSize) / kEntrySize)
        return std::nullopt;
    for (std::uint32_t i = 0; i < count; ++i) {
        const char* entry = data.data() + kHeaderSize + size_t(i) * kEntrySize;
        std::uint32_t key = 0, value = 0;
        std::memcpy(&key, entry + 4, sizeof key);
        std::memcpy(&value, entry + 8, sizeof value);
        if (stringAt(data, key) != name)
            continue;
        const std::string path(stringAt(data, value));
        if (!path.empty() && stopsAt(path))
            return path;
    }
    return std::nullopt;
}

}  // namespace tb::platform
