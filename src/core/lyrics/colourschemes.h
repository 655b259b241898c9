#pragma once
// The lyric colour schemes of Config.xml: their names (`Lrcstyle`) and the choice of one.

#include <QString>
#include <QStringList>

namespace tb::config {
class ConfigDocument;
struct LyricLook;
}  // namespace tb::config

namespace tb::lyrics {

// `LyricStyleNames` split into names: at commas and at unquoted blanks, blanks around a
// name dropped, a name in double quotes kept whole ("" inside quotes is one quote).
// Empty names are left out.
QStringList splitSchemeNames(const QString& names);

// Choosing scheme `name`: `LyricStyle` := name; the scheme's pair (child 9) replaces the
// colours when both read; `Normal`, `Current` and `Style` are written and Config.xml is
// saved (a failed save is ignored). True when the colours were taken, which turns the
// window black.
bool chooseScheme(config::ConfigDocument& config, const QString& name, config::LyricLook& look);

}  // namespace tb::lyrics
