#include "base/versionrecord.h"

#include "fixtures/elffile.h"
#include "unit/base/tempdir.h"

#include <gtest/gtest.h>

#include <fstream>

namespace tb::base {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

// The stream is opened in binary mode so the image's bytes go out unchanged.
void writeRaw(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// Gives varied, mostly non-zero content so that data placed around a record is not all zeros. Byte
// i is (i*7+3) mod 256, so i = 0 gives 3, 36 gives 255 and 37 wraps to 6.
std::string filler(std::size_t size) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>(i * 7 + 3);
    return bytes;
}

// The record is the whole of the program file's ".tonebrook_version" section; copies of its
// bytes anywhere else (a constant the optimiser folded, debug information) never count.
TEST(VersionRecord, ReadsTheRecordOfItsOwnSection) {
    using fixtures::elfFile;
    const std::string record = VersionRecord::bytes({3, 0, 1, 0});
    const std::string other = VersionRecord::bytes({4, 0, 0, 0});
    std::string badCheck = VersionRecord::bytes({3, 0, 1, 0});
    // Flipping the lowest bit of the last byte leaves the record the right length but no longer
    // valid.
    badCheck.back() = static_cast<char>(badCheck.back() ^ 1);
    const std::string section(VersionRecord::kSection);
    std::string cutShort = elfFile({{".text", filler(5000)}, {section, record}});
    cutShort.resize(cutShort.size() - 20);  // into the section headers
    std::string bigEndian = elfFile({{section, record}});
    // Byte 5 of the ELF identification gives the data encoding, and 2 marks big-endian, which
    // readVersion does not accept.
    bigEndian[5] = 2;
    const struct {
        const char* what;
        std::string bytes;
        const char* version;
    } rows[] = {
        {"record in its section", elfFile({{".text", filler(5000)}, {section, record}}), "3.0.1.0"},
        {"32-bit program file", elfFile({{".text", filler(100)}, {section, record}}, false), "3.0.1.0"},
        {"parts keep their order and full width",
         elfFile({{section, VersionRecord::bytes({1, 258, 65535, 4})}}), "1.258.65535.4"},
        {"a copy of another record before the section",
         elfFile({{".rodata", filler(100) + other + filler(100)}, {section, record}}), "3.0.1.0"},
        {"a copy of the marker in read-only data",
         elfFile({{".rodata", record.substr(0, 16)}, {section, record}}), "3.0.1.0"},
        {"a record in read-only data only", elfFile({{".rodata", record}}), "0.0.0.0"},
        {"a section whose name only begins alike", elfFile({{section + "2", record}}), "0.0.0.0"},
        {"two version sections", elfFile({{section, record}, {section, other}}), "0.0.0.0"},
        {"section one byte longer", elfFile({{section, record + "x"}}), "0.0.0.0"},
        {"section one byte shorter", elfFile({{section, record.substr(1)}}), "0.0.0.0"},
        {"section with a wrong check", elfFile({{section, badCheck}}), "0.0.0.0"},
        {"section headers cut short", cutShort, "0.0.0.0"},
        {"big-endian file", bigEndian, "0.0.0.0"},
        {"a bare record, not a program file", record, "0.0.0.0"},
        {"empty file", "", "0.0.0.0"},
    };
    // One file name serves every row and is overwritten each time. TempDir removes the directory
    // and the file when the test ends.
    TempDir dir;
    for (const auto& row : rows) {
        writeRaw(dir / "Tonebrook", row.bytes);
        EXPECT_EQ(VersionRecord::readVersion(dir / "Tonebrook"), row.version) << row.what;
    }
}

// readVersion reports failure by returning zeros, not by throwing, both for a path that does not
// exist and for a directory.
TEST(VersionRecord, UnreadableFilesGiveZeros) {
    TempDir dir;
    EXPECT_EQ(VersionRecord::readVersion(dir / "missing"), "0.0.0.0");
    EXPECT_EQ(VersionRecord::readVersion(dir.path()), "0.0.0.0");  // a folder, not a file
}

// The whole Parts value is compared, so "3.0.1" must carry a trailing zero. A sign, an empty part,
// a trailing blank, a fifth part, a suffix or 65536 each give nullopt.
TEST(VersionRecord, ParsesVersions) {
    using Parts = VersionRecord::Parts;
    const struct {
        const char* text;
        std::optional<Parts> parts;
    } rows[] = {
        {"3.0.1", Parts{3, 0, 1, 0}}, {"3.0.1.7", Parts{3, 0, 1, 7}},
        {"3", Parts{3, 0, 0, 0}},     {"65535.0.0.65535", Parts{65535, 0, 0, 65535}},
        {"", std::nullopt},           {"1.2.3.4.5", std::nullopt},
        {"65536", std::nullopt},      {"1..2", std::nullopt},
        {"1.2.", std::nullopt},       {"+1.0", std::nullopt},
        {"-1.0", std::nullopt},       {"1.0 ", std::nullopt},
        {"3.0.1-beta", std::nullopt},
    };
    for (const auto& row : rows)
        EXPECT_EQ(VersionRecord::parse(row.text), row.parts) << row.text;
}

}  // namespace
}  // namespace tb::base
