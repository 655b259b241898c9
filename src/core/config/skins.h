#pragma once
// The skins folder: one style sheet per ".skn" file, named by the file name up to its first ".".
// "蓝调.v2.skn" is the skin "蓝调"; a "蓝调.skn" beside it goes first.

#include "core/config/colour.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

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

// The lyric colours Config.xml holds, put over `look` where they read as colours.
void readLyricColours(const ConfigDocument& config, LyricLook& look);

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

    // Names of the skins that can be chosen (each once, with a usable style sheet), in
    // the order the file system lists their files.
    QStringList names() const;
    // The files that hold skin `name`: "name.skn" first, then "name.*.skn" by file name;
    // none for a name that is no plain skin name.
    std::vector<std::filesystem::path> files(const QString& name) const;
    // Whether `name` can name a skin: not empty, and no ".", "/", "\\" or NUL, so it
    // never leads out of the skins folder.
    static bool isSkinName(const QString& name);
    // The most bytes of a skin file.
    static constexpr std::uintmax_t kSheetLimit = 1 << 20;

    // The style sheet held by skin `name` (its first file that holds one); nullopt when
    // every file is missing, unreadable, too large, or holds no style sheet.
    std::optional<QString> styleSheet(const QString& name) const;
    // `bytes` as a style sheet: UTF-8 text with at least one rule block and every block
    // and comment closed; nullopt otherwise (an empty file, a picture, a cut-off sheet).
    static std::optional<QString> usableSheet(const std::string& bytes);

    // Reads `Skin` and `Style`. When the named skin has no file, falls back to the default
    // skin and its colours and writes `Skin`, `Normal` and `Current` into the document
    // without saving it. When its file is there but unusable, only the look falls back:
    // `Skin` becomes the default, the user's lyric colours and scheme stay.
    StartupSkin startupStep(config::ConfigDocument& config) const;

    // Choosing skin `name`: its colour pair (when readable) replaces the lyric colours and
    // clears the scheme; then `Normal`, `Current`, `Skin` and `Style` are written and the
    // document saved at once (a failed save is ignored).
    void choose(config::ConfigDocument& config, const QString& name, LyricLook& look) const;

private:
    std::filesystem::path folder_;
};

}  // namespace tb::config
