#include "base/versionrecord.h"

#include <charconv>
#include <fstream>

namespace tb::base {

namespace {

constexpr std::size_t kMarkerSize = 16;
constexpr std::size_t kRecordSize = kMarkerSize + 16;

// The marker, kept inverted so this code's own bytes never read as a record.
std::string marker() {
    static constexpr unsigned char inverted[kMarkerSize] = {0xBF, 0xAB, 0xBD, 0xA9, 0xBA, 0xAD, 0xAC, 0xB6,
                                                            0xB0, 0xB1, 0xAD, 0xBA, 0xBC, 0xB0, 0xAD, 0xBB};
    std::string text(kMarkerSize, '\0');
    for (std::size_t i = 0; i < kMarkerSize; ++i)
        text[i] = static_cast<char>(static_cast<unsigned char>(~inverted[i]));
    return text;
}

}  // namespace

std::optional<VersionRecord::Parts> VersionRecord::find(std::string_view bytes) {
    const std::string mark = marker();
    for (std::size_t at = bytes.find(mark); at != std::string_view::npos; at = bytes.find(mark, at + 1)) {
        if (bytes.size() - at < kRecordSize)
            break;
        const auto* data = reinterpret_cast<const unsigned char*>(bytes.data() + at + kMarkerSize);
        bool checked = true;
        for (std::size_t i = 0; i < 8; ++i)
            checked = checked && data[8 + i] == static_cast<unsigned char>(~data[i]);
        if (!checked)
            continue;
        Parts parts{};
        for (std::size_t i = 0; i < 4; ++i)
            parts[i] = static_cast<std::uint16_t>(data[2 * i] | (data[2 * i + 1] << 8));
        return parts;
    }
    return std::nullopt;
}

std::string VersionRecord::readVersion(const std::filesystem::path& file) {
    // Read in blocks: the program file is large, the record small.
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return format({});
    std::string window;
    std::string block(1 << 16, '\0');
    while (in.read(block.data(), static_cast<std::streamsize>(block.size())) || in.gcount() > 0) {
        window.append(block.data(), static_cast<std::size_t>(in.gcount()));
        if (auto parts = find(window))
            return format(*parts);
        // Keep a record's length minus one, in case one spans the block border.
        if (window.size() >= kRecordSize)
            window.erase(0, window.size() - (kRecordSize - 1));
    }
    return format({});
}

std::string VersionRecord::bytes(const Parts& parts) {
    std::string out = marker();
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
