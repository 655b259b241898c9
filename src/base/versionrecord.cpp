/*
 * Finds and checks the version record in an ELF program file, and converts versions between parts
 * and text. read goes from the ELF header to the section table and the section-name table, picks
 * the single section named kSection, and hands its 32 bytes to decode. bytes builds records in the
 * layout decode accepts.
 */
#include "base/versionrecord.h"

#include <charconv>
#include <cstring>
#include <fstream>

namespace tb::base {

namespace {

constexpr std::string_view kMarker = "@TBVERSIONRECORD";
constexpr std::size_t kRecordSize = kMarker.size() + 16;
// Section headers read at most: a program has a few dozen; more means a broken file.
constexpr std::uint64_t kMostSections = 4096;
// The most bytes of a section name read for the comparison; a longer name is cut and so never
// equals kSection.
constexpr std::uint64_t kLongestName = 256;

// Little-endian unsigned value of `size` bytes at `at` in `bytes`.
std::uint64_t little(std::string_view bytes, std::size_t at, std::size_t size) {
    // Bytes are taken from the last down, so 01 02 gives 0x0201; the caller keeps at + size within
    // `bytes`.
    std::uint64_t value = 0;
    for (std::size_t i = size; i-- > 0;)
        value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

// Reads exactly `size` bytes at `offset`; nullopt when the file is shorter.
std::optional<std::string> readAt(std::ifstream& in, std::uint64_t offset, std::uint64_t size) {
    std::string bytes(size, '\0');
    // A failed earlier read leaves the stream failed, and seekg then does nothing; clearing first
    // lets each read stand alone.
    in.clear();
    in.seekg(static_cast<std::streamoff>(offset));
    if (!in || !in.read(bytes.data(), static_cast<std::streamsize>(size)))
        return std::nullopt;
    return bytes;
}

struct Section {
    std::uint64_t name = 0;    // offset of the name in the section name table
    std::uint64_t offset = 0;  // where its bytes lie in the file
    std::uint64_t size = 0;
};

}  // namespace

std::optional<VersionRecord::Parts> VersionRecord::decode(std::string_view record) {
    if (record.size() != kRecordSize || record.substr(0, kMarker.size()) != kMarker)
        return std::nullopt;
    const auto* data = reinterpret_cast<const unsigned char*>(record.data() + kMarker.size());
    // The last 8 bytes must be the bitwise inverse of the first 8, so a marker followed by other
    // bytes is refused.
    for (std::size_t i = 0; i < 8; ++i) {
        if (data[8 + i] != static_cast<unsigned char>(~data[i]))
            return std::nullopt;
    }
    Parts parts{};
    for (std::size_t i = 0; i < 4; ++i)
        parts[i] = static_cast<std::uint16_t>(data[2 * i] | (data[2 * i + 1] << 8));
    return parts;
}

std::optional<VersionRecord::Parts> VersionRecord::read(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return std::nullopt;
    const auto header = readAt(in, 0, 64);
    // ELF, little endian, 32 or 64 bits.
    if (!header ||
        header->substr(0, 4) !=
            "\x7f"
            "ELF" ||
        (*header)[5] != 1)
        return std::nullopt;
    const bool wide = (*header)[4] == 2;
    if (!wide && (*header)[4] != 1)
        return std::nullopt;
    // Next come the entry size, entry count and name-table index, three 16-bit fields from 0x3A
    // (64-bit) or 0x2E (32-bit).
    const std::uint64_t tableAt = wide ? little(*header, 0x28, 8) : little(*header, 0x20, 4);
    const std::size_t fields = wide ? 0x3A : 0x2E;
    const std::uint64_t entrySize = little(*header, fields, 2);
    const std::uint64_t count = little(*header, fields + 2, 2);
    const std::uint64_t namesIndex = little(*header, fields + 4, 2);
    // The entry-size minimum is the end of the last field section() reads (size at 0x20 plus 8, or
    // 0x14 plus 4), so every read stays inside the table.
    if (tableAt == 0 || count == 0 || count > kMostSections || namesIndex >= count ||
        entrySize < (wide ? 0x28u : 0x18u))
        return std::nullopt;
    const auto table = readAt(in, tableAt, entrySize * count);
    if (!table)
        return std::nullopt;
    const auto section = [&](std::uint64_t index) {
        const std::size_t at = static_cast<std::size_t>(index * entrySize);
        Section s;
        s.name = little(*table, at, 4);
        s.offset = wide ? little(*table, at + 0x18, 8) : little(*table, at + 0x10, 4);
        s.size = wide ? little(*table, at + 0x20, 8) : little(*table, at + 0x14, 4);
        return s;
    };
    const Section names = section(namesIndex);
    // The one section of that name counts; a second one makes the file ambiguous.
    std::optional<Section> found;
    for (std::uint64_t i = 0; i < count; ++i) {
        const Section s = section(i);
        if (s.name >= names.size)
            continue;
        const auto name =
            readAt(in, names.offset + s.name, std::min<std::uint64_t>(kLongestName, names.size - s.name));
        // The view ends at the first NUL, so the name must equal kSection exactly, not merely
        // start with it.
        if (!name || std::string_view(name->c_str()) != kSection)
            continue;
        if (found)
            return std::nullopt;
        found = s;
    }
    // A section of any other size is not one record, even when it starts with one.
    if (!found || found->size != kRecordSize)
        return std::nullopt;
    const auto record = readAt(in, found->offset, kRecordSize);
    return record ? decode(*record) : std::nullopt;
}

std::string VersionRecord::readVersion(const std::filesystem::path& file) {
    return format(read(file).value_or(Parts{}));
}

std::string VersionRecord::bytes(const Parts& parts) {
    std::string out(kMarker);
    std::string packed;
    for (std::uint16_t part : parts) {
        packed += static_cast<char>(part & 0xFF);
        packed += static_cast<char>(part >> 8);
    }
    out += packed;
    for (char c : packed)
        out += static_cast<char>(~static_cast<unsigned char>(c));
    return out;
}

std::optional<VersionRecord::Parts> VersionRecord::parse(std::string_view version) {
    Parts parts{};
    std::size_t index = 0;
    // Each pass takes the text up to the next dot; "3.0.1" fills parts 0 to 2 and leaves part 3 at
    // 0, while "3..1", "3." or a fifth part fails.
    while (true) {
        const std::size_t dot = version.find('.');
        const std::string_view part = version.substr(0, dot);
        unsigned value = 0;
        const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value);
        if (index >= 4 || part.empty() || error != std::errc{} || end != part.data() + part.size() ||
            value > 0xFFFF)
            return std::nullopt;
        parts[index++] = static_cast<std::uint16_t>(value);
        if (dot == std::string_view::npos)
            return parts;
        version.remove_prefix(dot + 1);
    }
}

std::string VersionRecord::format(const Parts& parts) {
    return std::to_string(parts[0]) + '.' + std::to_string(parts[1]) + '.' + std::to_string(parts[2]) + '.' +
           std::to_string(parts[3]);
}

}  // namespace tb::base
