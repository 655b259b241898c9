#include "base/versionrecord.h"

#include "unit/base/tempdir.h"

#include <gtest/gtest.h>

#include <fstream>

namespace tb::base {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

void writeRaw(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string filler(std::size_t size) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>(i * 7 + 3);
    return bytes;
}

TEST(VersionRecord, ReadsTheRecordOfAProgramFile) {
    const std::string record = VersionRecord::bytes({3, 0, 1, 0});
    std::string badCheck = VersionRecord::bytes({9, 9, 9, 9});
    badCheck.back() = static_cast<char>(badCheck.back() ^ 1);
    const struct {
        const char* what;
        std::string bytes;
        const char* version;
    } rows[] = {
        {"record alone", record, "3.0.1.0"},
        {"record amid other bytes", filler(1000) + record + filler(1000), "3.0.1.0"},
        {"record across a read block's border", filler((1 << 16) - 10) + record + filler(100), "3.0.1.0"},
        {"record far into a large file", filler(3 << 20) + record, "3.0.1.0"},
        {"parts keep their order and full width", VersionRecord::bytes({1, 258, 65535, 4}), "1.258.65535.4"},
        {"the first record counts", record + VersionRecord::bytes({4, 0, 0, 0}), "3.0.1.0"},
        {"a marker with a wrong check is skipped", badCheck + record, "3.0.1.0"},
        {"no record", filler(5000), "0.0.0.0"},
        {"empty file", "", "0.0.0.0"},
        {"record cut short at the end", filler(100) + record.substr(0, record.size() - 1), "0.0.0.0"},
        {"marker only", filler(100) + record.substr(0, 16), "0.0.0.0"},
        {"only a record with a wrong check", badCheck, "0.0.0.0"},
    };
    TempDir dir;
    for (const auto& row : rows) {
        writeRaw(dir / "Tonebrook", row.bytes);
        EXPECT_EQ(VersionRecord::readVersion(dir / "Tonebrook"), row.version) << row.what;
    }
}

TEST(VersionRecord, UnreadableFilesGiveZeros) {
    TempDir dir;
    EXPECT_EQ(VersionRecord::readVersion(dir / "missing"), "0.0.0.0");
    EXPECT_EQ(VersionRecord::readVersion(dir.path()), "0.0.0.0");  // a folder, not a file
}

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
