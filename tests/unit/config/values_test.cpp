/*
 * Checks how raw setting texts become values. A number that is out of its accepted set, or not a
 * whole integer, falls back to a default. Colours read from a "$00" hex form or a "cl" name and
 * write back in one fixed form, and colour pairs split on a comma. Shortcut texts read in any case
 * and write with their modifiers in a fixed order. Each table pairs an input with what reading
 * gives and, where reading succeeds, what writing gives back.
 */
#include "core/config/values.h"
#include "core/config/colour.h"
#include "core/config/shortcut.h"

#include <gtest/gtest.h>

namespace tb::config {
namespace {

TEST(ConfigValues, DefaultsOfTheTable) {
    // 75 and 0 fall back to 30 while 150 is kept, so the page size comes from a set of values and
    // is not just any positive number.
    EXPECT_EQ(songsPerPage("75"), 30);
    EXPECT_EQ(songsPerPage("0"), 30);
    EXPECT_EQ(songsPerPage(""), 30);
    EXPECT_EQ(songsPerPage("150"), 150);
    // Text that is not a number, or is empty, gives 8; 7 and 10 are both kept as they are.
    EXPECT_EQ(loopValue("abc"), 8);
    EXPECT_EQ(loopValue(""), 8);
    EXPECT_EQ(loopValue("7"), 7);
    EXPECT_EQ(loopValue("10"), 10);
    EXPECT_EQ(proxyPort(""), 80);
    // Leading zeros still read as 80, and "x8" is no number, so it falls back to 80 too.
    EXPECT_EQ(proxyPort("00080"), 80);
    EXPECT_EQ(proxyPort("x8"), 80);
    EXPECT_EQ(proxyMode("2"), 2);
    // Mode 3 is out of range and gives 0, the same as text that is no number at all.
    EXPECT_EQ(proxyMode("3"), 0);
    EXPECT_EQ(proxyMode("abc"), 0);
    EXPECT_EQ(readInteger("-5", 1), -5);
    // A trailing letter makes the whole text unreadable, so "5a" gives the fallback 1, not 5.
    EXPECT_EQ(readInteger("5a", 1), 1);
}

TEST(ConfigValues, ColourForms) {
    struct Case {
        const char* text;
        bool readable;
        Colour colour;
        const char* written;
    };
    // The hex digits after "$00" run from the last component to the first: "$000000FF" gives {255,
    // 0, 0}. A colour that has a name writes as that name, and any other colour writes as
    // upper-case hex. A first byte other than 00, a missing "$" or a bad digit makes the text
    // unreadable, and so does an unknown name.
    const Case cases[] = {
        {"$00bcb6ab", true, {0xAB, 0xB6, 0xBC}, "$00BCB6AB"},
        {"$00C47F46", true, {0x46, 0x7F, 0xC4}, "$00C47F46"},
        {"clBlack", true, {0, 0, 0}, "clBlack"},
        {"clwhite", true, {255, 255, 255}, "clWhite"},
        {"$000000FF", true, {255, 0, 0}, "clRed"},
        {"$00FFFFFF", true, {255, 255, 255}, "clWhite"},
        {"$FF000000", false, {}, ""},
        {"00bcb6ab", false, {}, ""},
        {"$00xyz", false, {}, ""},
        {"", false, {}, ""},
        {"clNoSuch", false, {}, ""},
    };
    for (const auto& c : cases) {
        const auto parsed = Colour::parse(c.text);
        // ASSERT ends the test at a wrong readable flag, so the checks below never read an empty
        // result.
        ASSERT_EQ(parsed.has_value(), c.readable) << c.text;
        if (!c.readable)
            continue;
        EXPECT_EQ(*parsed, c.colour) << c.text;
        EXPECT_EQ(parsed->text(), QString(c.written)) << c.text;
    }
}

// A pair is the normal colour, a comma, then the current colour.
TEST(ConfigValues, ColourPairs) {
    const auto both = ColourPair::parse("$00bcb6ab,clBlack");
    EXPECT_EQ(both.normal, Colour(0xAB, 0xB6, 0xBC));
    EXPECT_EQ(both.current, Colour(0, 0, 0));
    const auto none = ColourPair::parse("$00bcb6ab");
    // A single colour without a comma leaves both halves empty.
    EXPECT_FALSE(none.normal || none.current);
    const auto half = ColourPair::parse("junk,clRed");
    // A broken half empties only itself, as "junk,clRed" shows.
    EXPECT_FALSE(half.normal);
    EXPECT_EQ(half.current, Colour(255, 0, 0));
}

TEST(ConfigValues, ShortcutText) {
    struct Case {
        const char* text;
        bool readable;
        const char* written;
    };
    // Modifiers read in any case and order and always write as Shift, Ctrl, Alt. In "Ctrl++" the
    // second "+" is the key. Empty text is a readable, empty shortcut. An unknown modifier, or a
    // "+" with no key after it, is refused.
    const Case cases[] = {
        {"Ctrl+M", true, "Ctrl+M"},
        {"ctrl+m", true, "Ctrl+M"},
        {"Alt+Shift+F5", true, "Shift+Alt+F5"},
        {"Shift+Ctrl+Alt+Home", true, "Shift+Ctrl+Alt+Home"},
        {"Ctrl++", true, "Ctrl++"},
        {"", true, ""},
        {"Super+M", false, ""},
        {"Ctrl+", false, ""},
    };
    for (const auto& c : cases) {
        const auto s = Shortcut::parse(c.text);
        ASSERT_EQ(s.has_value(), c.readable) << c.text;
        // Only readable cases reach text(), so the empty written strings of refused cases are
        // never compared.
        if (s)
            EXPECT_EQ(s->text(), QString(c.written)) << c.text;
    }
    EXPECT_EQ(Shortcut::defaultBossKey().text(), QString("Ctrl+M"));
}

}  // namespace
}  // namespace tb::config
