/*
 * Checks the pauses Reconnect::pauses derives from a plan of first pause, longest pause and
 * give-up time. Each pause doubles the one before, capped at the longest, and pauses are added
 * only while their running total stays within the give-up time. A first pause that alone passes
 * the give-up time leaves the list empty.
 */
#include "core/playback/reconnect.h"

#include <gtest/gtest.h>

namespace tb::playback {
namespace {

using std::chrono::milliseconds;
using Pauses = std::vector<milliseconds>;

TEST(Reconnect, PausesDoubleUpToTheLongestUntilTheGiveUpTime) {
    const struct {
        const char* what;
        ReconnectPlan plan;
        Pauses pauses;
    } cases[] = {
        // 1+2+4+8+16 = 31 s, then 30 s eight times: 271 s; a ninth would pass five minutes.
        {"the program's plan", ReconnectPlan{},
         Pauses{milliseconds(1000), milliseconds(2000), milliseconds(4000), milliseconds(8000),
                milliseconds(16000), milliseconds(30000), milliseconds(30000), milliseconds(30000),
                milliseconds(30000), milliseconds(30000), milliseconds(30000), milliseconds(30000),
                milliseconds(30000)}},
        {"short",
         {milliseconds(3), milliseconds(10), milliseconds(40)},
         Pauses{milliseconds(3), milliseconds(6), milliseconds(10), milliseconds(10), milliseconds(10)}},
        {"no first pause still grows",
         {milliseconds(0), milliseconds(4), milliseconds(8)},
         Pauses{milliseconds(0), milliseconds(1), milliseconds(2), milliseconds(4)}},
        {"a first pause past the give-up time",
         {milliseconds(50), milliseconds(50), milliseconds(10)},
         Pauses{}},
        {"a first pause longer than the longest",
         {milliseconds(50), milliseconds(20), milliseconds(45)},
         Pauses{milliseconds(20), milliseconds(20)}},
    };
    // Short case traced: 3, then 6, then 12 capped to 10, then 10 twice more, for a total of 39
    // ms; one more would reach 49, past 40. A zero first pause still doubles to 1 ms. A first
    // pause above the longest is cut down to it (50 becomes 20), and 20 plus 20 is 40, within 45.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Reconnect::pauses(c.plan), c.pauses);
    }
}

}  // namespace
}  // namespace tb::playback
