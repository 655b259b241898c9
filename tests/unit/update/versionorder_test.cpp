/*
 * Table-driven tests for the version helpers: compareVersions orders two version strings or
 * reports that they cannot be ordered, isNewer decides whether a published version should replace
 * the local one, and normalVersion reduces a version to its plain form. Each test walks a fixed
 * table of cases and names the failing row in the message.
 */
#include "core/update/versionorder.h"

#include <gtest/gtest.h>

namespace tb::update {
namespace {

// Forms of one version are one version; the client and `update` decide by this alone.
TEST(VersionOrder, ComparesVersionsByTheirNumbers) {
    using std::strong_ordering;
    const struct {
        const char* a;
        const char* b;
        // Expected result; nullopt means at least one side is not a valid version, so no ordering
        // exists.
        std::optional<strong_ordering> order;
    } rows[] = {
        {"3.0.0", "3.0.0", strong_ordering::equal},
        {"3.0.0 ", "3.0.0", strong_ordering::equal},
        {"\t3.0.0\u3000", "3.0.0", strong_ordering::equal},
        {"3.0", "3.0.0", strong_ordering::equal},
        {"3", "3.0.0.0", strong_ordering::equal},
        {"3.0.0.0", "3.0.0", strong_ordering::equal},
        {"03.0.0", "3.0.0", strong_ordering::equal},
        {"3.00.000", "3.0.0", strong_ordering::equal},
        {"\uff13.\uff10.\uff10", "3.0.0", strong_ordering::equal},            // full-width digits
        {"\uff13\uff0e\uff10\uff0e\uff10", "3.0.0", strong_ordering::equal},  // and full-width dots
        {"3.0.1", "3.0.0", strong_ordering::greater},
        {"3.0.0.1", "3.0", strong_ordering::greater},
        {"3.0.10", "3.0.9", strong_ordering::greater},  // numbers, not text
        {"2.9.9", "3.0.0", strong_ordering::less},
        {"3.0", "3.0.0.1", strong_ordering::less},
        {"99999999999999999999.0", "99999999999999999998.9", strong_ordering::greater},
        {"0", "0.0", strong_ordering::equal},
        {"", "3.0.0", std::nullopt},
        {"3.0.0", "", std::nullopt},
        {"3.0.1-beta", "3.0.0", std::nullopt},
        {"3..0", "3.0.0", std::nullopt},
        {"3.0.", "3.0.0", std::nullopt},
        {".3", "3.0.0", std::nullopt},
        {"+3.0", "3.0.0", std::nullopt},
        {"3 .0", "3.0.0", std::nullopt},
        {"v3.0", "3.0.0", std::nullopt},
        {"\u0663.0", "3.0.0", std::nullopt},  // an Arabic-Indic three is no digit of a version
    };
    for (const auto& row : rows) {
        // Decoded as UTF-8 so the escaped full-width and space characters reach the function as
        // whole characters.
        const QString a = QString::fromUtf8(row.a);
        const QString b = QString::fromUtf8(row.b);
        EXPECT_EQ(compareVersions(a, b), row.order) << row.a << " vs " << row.b;
        if (row.order) {  // and the other way round
            // Swapping the operands must flip the result: 0 <=> greater gives less, 0 <=> equal
            // stays equal, so each row also checks symmetry.
            EXPECT_EQ(compareVersions(b, a), 0 <=> *row.order) << row.b << " vs " << row.a;
        }
    }
}

TEST(VersionOrder, OnlyANewerVersionIsInstalled) {
    const struct {
        const char* published;
        const char* local;
        bool newer;
    } rows[] = {
        {"3.0.1", "3.0.0", true},
        {"3.1", "3.0.9", true},
        {"3.0.0", "3.0.0", false},
        {"3.0.0 ", "3.0.0", false},
        {"3.0", "3.0.0", false},
        {"3.0.0.0", "3.0.0", false},
        {"03.0.0", "3.0.0", false},
        {"\uff13.\uff10.\uff10", "3.0.0", false},
        {"2.9.9", "3.0.0", false},  // older, even when signed
        {"3.0.1-beta", "3.0.0", false},
        {"", "3.0.0", false},
        // A copy that cannot tell its own version can still be mended.
        {"3.0.1", "", true},
        {"3.0.1", "unknown", true},
        {"junk", "", false},
    };
    // By these rows, true needs a valid published version strictly above the local one; an
    // unreadable local version counts as below any valid published one, while an unreadable
    // published version never wins.
    for (const auto& row : rows)
        EXPECT_EQ(isNewer(QString::fromUtf8(row.published), QString::fromUtf8(row.local)), row.newer)
            << row.published << " over " << row.local;
}

// The one plain form update.failed keeps, so a long way of writing a version is that version.
TEST(VersionOrder, PlainForm) {
    std::string longForm = "3.0.1";
    // Appends 130 zero components, giving a 133-part version that must still reduce to 3.0.1.
    for (int i = 0; i < 130; ++i)
        longForm += ".0";
    // An empty plain form marks input that is not a valid version.
    const std::pair<std::string, const char*> rows[] = {
        {"3.0.1", "3.0.1"},
        {" 03.00.01.0 ", "3.0.1"},
        {"\uff13.\uff10.\uff11", "3.0.1"},
        {longForm, "3.0.1"},
        {"3.0.0", "3"},
        {"0.0", "0"},
        {"99999999999999999999.0", "99999999999999999999"},
        {"3.0.1-beta", ""},
        {"", ""},
    };
    for (const auto& [text, plain] : rows) {
        EXPECT_EQ(normalVersion(QString::fromStdString(text)), QString::fromUtf8(plain)) << text;
        // Only rows with a non-empty plain form are checked for equality with it, since invalid
        // input has no ordering.
        if (*plain)
            EXPECT_EQ(compareVersions(QString::fromStdString(text), QString::fromUtf8(plain)),
                      std::strong_ordering::equal);
    }
}

}  // namespace
}  // namespace tb::update
