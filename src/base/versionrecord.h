#pragma once
// The program file's version record: the Linux stand-in for a version resource. The client
// executable carries one fixed-size record in its own ELF section, ".tonebrook_version"
// (see app/versionstamp.cpp); an update replaces the program file with a copy whose record
// holds the new version, so reading the file (not the running image) tells the version that
// was installed. The record is found through the section table by the section's name, never
// by looking for its bytes: other copies of them (constants folded by the optimiser, debug
// information) can lie anywhere else in the file.
//
// Layout, 32 bytes: the 16-byte marker "@TBVERSIONRECORD", the four 16-bit parts little
// endian (major, minor, patch, build), then those 8 bytes inverted as a check.

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tb::base {

class VersionRecord {
public:
    using Parts = std::array<std::uint16_t, 4>;

    // The name of the ELF section that holds the record.
    static constexpr std::string_view kSection = ".tonebrook_version";

    // The parts of the record in `file`'s version section; nullopt when the file is not a
    // little-endian ELF file, has no such section, or the section is not one well-formed record.
    static std::optional<Parts> read(const std::filesystem::path& file);

    // The parts of one 32-byte record; nullopt when `record` is not exactly one well-formed record.
    static std::optional<Parts> decode(std::string_view record);

    // The version of the record in `file` as "a.b.c.d"; "0.0.0.0" when there is none.
    static std::string readVersion(const std::filesystem::path& file);

    // The 32 record bytes for `parts`.
    static std::string bytes(const Parts& parts);

    // "3.0.1" or "3.0.1.0" as parts (missing parts are 0); nullopt when not one to four
    // numbers of 0 to 65535.
    static std::optional<Parts> parse(std::string_view version);

    // The parts as "a.b.c.d".
    static std::string format(const Parts& parts);
};

}  // namespace tb::base
