#pragma once
// The skin in force: the one Config.xml names at start-up (or the default when it is gone),
// and a choice from the skins menu, each with its style sheet over the whole application and
// its lyric colours.

#include "core/config/skins.h"

#include <QString>

namespace tb::config {
class ConfigDocument;
}

namespace tb::gui {

class SkinSwitch {
public:
    // The skins of `skins`, the settings in `config`, the colours in `look`; all outlive it.
    SkinSwitch(const config::Skins& skins, config::ConfigDocument& config, config::LyricLook& look);

    // The start-up step, once Config.xml is read: settles the skin and the lyric colours and
    // puts the skin's style sheet in force.
    void start();
    // A choice from the skins menu. False when the skin's file is gone or broken since
    // start-up: the look in force stays.
    [[nodiscard]] bool choose(const QString& name);
    // `SkinName`: the skin in force.
    QString name() const { return name_; }

private:
    const config::Skins& skins_;      // the skins folder
    config::ConfigDocument& config_;  // `Skin` and the lyric colours
    config::LyricLook& look_;         // the lyric colours and `LyricStyle`
    QString name_;                    // `SkinName`
};

}  // namespace tb::gui
