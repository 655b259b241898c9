/*
 * Converts colours between their stored text and RGB values. `parse` accepts a name from the
 * toolkit's table or "$" hex in 00BBGGRR order. `text` writes a colour back, and uses its name
 * when the table has one. `ColourPair` splits a "normal,current" string at its first comma and
 * parses each half on its own.
 */
#include "core/config/colour.h"

#include <array>

namespace tb::config {
namespace {

struct Named {
    const char* name;
    Colour colour;
};

// The toolkit's named colours that a stored colour may carry.
constexpr std::array<Named, 20> kNamed{{
    {"clBlack", {0, 0, 0}},       {"clMaroon", {128, 0, 0}},         {"clGreen", {0, 128, 0}},
    {"clOlive", {128, 128, 0}},   {"clNavy", {0, 0, 128}},           {"clPurple", {128, 0, 128}},
    {"clTeal", {0, 128, 128}},    {"clGray", {128, 128, 128}},       {"clSilver", {192, 192, 192}},
    {"clRed", {255, 0, 0}},       {"clLime", {0, 255, 0}},           {"clYellow", {255, 255, 0}},
    {"clBlue", {0, 0, 255}},      {"clFuchsia", {255, 0, 255}},      {"clAqua", {0, 255, 255}},
    {"clWhite", {255, 255, 255}}, {"clMoneyGreen", {192, 220, 192}}, {"clSkyBlue", {166, 202, 240}},
    {"clCream", {255, 251, 240}}, {"clMedGray", {160, 160, 164}},
}};

}  // namespace

// Names are tried first, without regard to case and after trimming, and the hex form only after
// them. Example: "$000080FF" gives the value 0x80FF, so red is 0xFF = 255, green is 0x80 = 128 and
// blue is 0.
std::optional<Colour> Colour::parse(const QString& input) {
    const QString text = input.trimmed();
    for (const auto& n : kNamed)
        if (text.compare(QLatin1String(n.name), Qt::CaseInsensitive) == 0)
            return n.colour;
    // The length bounds allow "$" plus one to eight digits, so the value always fits in 32 bits.
    if (!text.startsWith(u'$') || text.size() < 2 || text.size() > 9)
        return std::nullopt;
    bool ok = false;
    const unsigned value = text.mid(1).toUInt(&ok, 16);
    // A high byte other than 00 names a system colour, which has no fixed value.
    if (!ok || (value >> 24) != 0)
        return std::nullopt;
    return Colour(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

// A colour equal to a table entry comes back as its name, so {128, 0, 0} writes "clMaroon". Any
// other colour is packed with blue high: red 255 with green 128 gives "$000080FF".
QString Colour::text() const {
    for (const auto& n : kNamed)
        if (n.colour == *this)
            return QLatin1String(n.name);
    const unsigned value = (unsigned(b_) << 16) | (unsigned(g_) << 8) | unsigned(r_);
    return QStringLiteral("$%1").arg(value, 8, 16, QChar(u'0')).toUpper();
}

ColourPair ColourPair::parse(const QString& text) {
    const int comma = text.indexOf(u',');
    if (comma < 0)
        return {};
    return {Colour::parse(text.left(comma)), Colour::parse(text.mid(comma + 1))};
}

}  // namespace tb::config
