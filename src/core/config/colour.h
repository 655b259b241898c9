#pragma once
// Colours as Config.xml writes them: "$00BBGGRR", or a named colour such as "clBlack".

#include <QString>

#include <optional>
#include <utility>

namespace tb::config {

class Colour {
public:
    constexpr Colour() = default;
    constexpr Colour(int red, int green, int blue)
        : r_(red),
          g_(green),
          b_(blue) {}

    // "$" and up to eight hex digits (00, blue, green, red) in either case, or a named
    // colour; nullopt for anything else, so the caller keeps the colour it had.
    static std::optional<Colour> parse(const QString& text);
    // The colour's name when it has one, else "$00BBGGRR" in upper case.
    QString text() const;

    int red() const { return r_; }
    int green() const { return g_; }
    int blue() const { return b_; }
    // 0xRRGGBB, as QColor::fromRgb takes it.
    unsigned rgb() const { return (unsigned(r_) << 16) | (unsigned(g_) << 8) | unsigned(b_); }
    bool operator==(const Colour&) const = default;

private:
    int r_ = 0;
    int g_ = 0;
    int b_ = 0;
};

// A "normal,current" pair. The text before the first "," is the normal colour, the
// text after it the current one; either is nullopt when unreadable, both when there is no ",".
struct ColourPair {
    std::optional<Colour> normal;
    std::optional<Colour> current;
    static ColourPair parse(const QString& text);
};

}  // namespace tb::config
