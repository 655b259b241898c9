/*
 * Checks the texts shown in the download list's size, progress, speed and status columns. Each is
 * built from 64-bit byte counts, so sizes beyond 32 bits are covered as well.
 */
#include "core/downloads/transfertexts.h"

#include <gtest/gtest.h>

#include <ostream>

// Lets Google Test print QString values as quoted UTF-8 in failure messages.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace tb::downloads {
namespace {

TEST(SizeText, KilobytesBelowOneMegabyteMegabytesFromIt) {
    struct Case {
        int64_t bytes;
        const char* text;
    };
    // Sizes below 1048576 bytes show in KB and larger ones in MB, with at most two decimals and
    // trailing zeros dropped. 1000 bytes is 0.9765625 KB, shown "0.98KB". 1048575 bytes rounds to
    // "1024KB" yet stays in KB. 3456789 bytes is about 3.2966 MB, rounded to 3.30 and shown
    // "3.3MB".
    const Case cases[] = {
        {0, "0KB"},
        {1000, "0.98KB"},
        {512000, "500KB"},
        {1023, "1KB"},
        {1024, "1KB"},
        {1536, "1.5KB"},
        // Exact halves of a hundredth go to the even one.
        {128, "0.12KB"},
        {384, "0.38KB"},
        {1179648, "1.12MB"},
        {1441792, "1.38MB"},
        {1048575, "1024KB"},
        {1048576, "1MB"},
        {3456789, "3.3MB"},
        {52428800, "50MB"},
        // Sizes beyond 32 bits.
        {5368709120LL, "5120MB"},
        {5368709120LL + 3456789, "5123.3MB"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sizeText(c.bytes), QString::fromUtf8(c.text)) << c.bytes;
}

TEST(PercentText, TruncatesAndNeverWrapsOnLargeFiles) {
    struct Case {
        int64_t done, total;
        const char* text;
    };
    // The percent is done × 100 / total, cut down to a whole number: 1 of 3 gives 33 and 999 of
    // 1000 gives 99. 22000000 × 100 is 2.2 billion, past the 32-bit limit of 2147483647.
    const Case cases[] = {
        {0, 1000, "0%"},
        {999, 1000, "99%"},
        {1000, 1000, "100%"},
        {1, 3, "33%"},
        // Above about 21 MB a 32-bit done × 100 would have wrapped.
        {22000000, 52428800, "41%"},
        {52428799, 52428800, "99%"},
        {52428800, 52428800, "100%"},
        {2684354560LL, 5368709120LL, "50%"},
        {5368709120LL, 5368709120LL, "100%"},
        // Nothing known yet.
        {100, 0, "0%"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(percentText(c.done, c.total), QString::fromUtf8(c.text)) << c.done << "/" << c.total;
}

TEST(PercentText, RisesSteadilyThroughAFiftyMegabyteFile) {
    const int64_t total = 50LL * 1024 * 1024;
    int last = 0;
    // 52428800 / 65536 is exactly 800 steps, so the last done equals total and the final text must
    // be 100%.
    for (int64_t done = 0; done <= total; done += 65536) {
        const QString text = percentText(done, total);
        // chopped(1) drops the "%" before the number is read.
        const int percent = text.chopped(1).toInt();
        EXPECT_GE(percent, last) << done;
        EXPECT_LE(percent, 100);
        last = percent;
    }
    EXPECT_EQ(last, 100);
}

TEST(SpeedText, KilobytesPerSecondWithTwoDecimals) {
    EXPECT_EQ(speedText(1024, 1000), QStringLiteral("1.00KB"));
    EXPECT_EQ(speedText(0, 5), QStringLiteral("0.00KB"));
    // The numbers fit bytes per millisecond turned into KB per second: 3000 × 1000 / 7 / 1024 ≈
    // 418.53.
    EXPECT_EQ(speedText(3000, 7), QStringLiteral("418.53KB"));
    EXPECT_EQ(speedText(5368709120LL, 1000), QStringLiteral("5242880.00KB"));
}

TEST(StatusText, CountsTheTasks) {
    // Only the count changes; the text begins with a full-width space.
    EXPECT_EQ(statusText(0), QStringLiteral("　[下载管理] : 共有0首下载歌曲"));
    EXPECT_EQ(statusText(12), QStringLiteral("　[下载管理] : 共有12首下载歌曲"));
}

}  // namespace
}  // namespace tb::downloads
