/*
 * Puts a skin in force over the whole application: start() settles one once at start-up and
 * choose() swaps it later, each keeping name_, the application's style sheet and the shared lyric
 * look in step.
 */
#include "app/shell/skinswitch.h"

#include "core/config/configdocument.h"

#include <QApplication>

namespace tb::gui {

SkinSwitch::SkinSwitch(const config::Skins& skins, config::ConfigDocument& config, config::LyricLook& look)
    : skins_(skins),
      config_(config),
      look_(look) {}

void SkinSwitch::start() {
    const auto skin = skins_.startupStep(config_);
    name_ = skin.skinName;
    look_.style = skin.lyricStyle;
    if (skin.normal)
        look_.normal = *skin.normal;
    if (skin.current)
        look_.current = *skin.current;
    // Runs after the skin's own colours are copied into look_, so whatever it writes there is what
    // stays.
    config::readLyricColours(config_, look_);
    if (const auto sheet = skins_.styleSheet(name_))
        qApp->setStyleSheet(*sheet);
}

bool SkinSwitch::choose(const QString& name) {
    const auto sheet = skins_.styleSheet(name);
    if (!sheet)
        return false;
    name_ = name;
    qApp->setStyleSheet(*sheet);
    skins_.choose(config_, name, look_);
    return true;
}

}  // namespace tb::gui
