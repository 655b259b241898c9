#pragma once
// The skins folder: one style sheet per ".skn" file, named by the file name up to its first ".".

#include "core/config/colour.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace tb::config {
class ConfigDocument;
}

namespace tb::config {

// The skin shipped as the default, with its lyric colours.
inline constexpr char16_t kDefaultSkin[] = u"月神传说";

// The lyric colours a skin brings, and the chosen lyric colour scheme.
struct LyricLook {
    config::Colour normal{0xAB, 0xB6, 0xBC};   // `LyricNormalColour`
    config::Colour current{0x46, 0x7F, 0xC4};  // `LyricCurrentColour`
    QString style;                             // `LyricStyle`
};

// What the start-up skin step settles.
struct StartupSkin {
    QString skinName;                      // `SkinName`
    QString lyricStyle;                    // `LyricStyle`
    std::optional<config::Colour> normal;  // set when the default skin's colours apply
    std::optional<config::Colour> current;
};

class Skins {
public:
    explicit Skins(std::filesystem::path folder)
        : folder_(std::move(folder)) {}

    // Names of the skin files in the order the file system lists them.
    QStringList names() const;
    // The file of skin `name`.
    std::filesystem::path file(const QString& name) const;
    // The most bytes of a skin file.
    static constexpr std::uintmax_t kSheetLimit = 1 << 20;

    // The style sheet held by skin `name`; nullopt when the file is missing, unreadable,
    // too large, or holds no style sheet.
    std::optional<QString> styleSheet(const QString& name) const;
    // `bytes` as a style sheet: UTF-8 text with at least one rule block and every block
    // and comment closed; nullopt otherwise (an empty file, a picture, a cut-off sheet).
    static std::optional<QString> usableSheet(const std::string& bytes);

    // Reads `Skin` and `Style`; when the named skin has no usable file, falls back to the
    // default skin and its colours and writes `Skin`, `Normal` and `Current` into the
    // document without saving it.
    StartupSkin startupStep(config::ConfigDocument& config) const;

    // Choosing skin `name`: its colour pair (when readable) replaces the lyric colours and
    // clears the scheme; then `Normal`, `Current`, `Skin` and `Style` are written and the
    // document saved at once (a failed save is ignored).
    void choose(config::ConfigDocument& config, const QString& name, LyricLook& look) const;

private:
    std::filesystem::path folder_;
};

}  // namespace tb::config
