/*
 * Splits the scheme-name list into names, and applies one scheme: its colour pair goes into the
 * lyric look, which is then written and saved.
 */
#include "core/lyrics/colourschemes.h"

#include "core/config/colour.h"
#include "core/config/configdocument.h"
#include "core/config/configkeys.h"
#include "core/config/skins.h"

#include <tuple>

namespace tb::lyrics {

namespace {

// Every code unit from 1 up to a space counts as blank; NUL does not, so it stays inside a name.
bool isBlank(QChar c) {
    return c.unicode() >= 1 && c.unicode() <= u' ';
}

}  // namespace

QStringList splitSchemeNames(const QString& names) {
    QStringList out;
    qsizetype i = 0;
    const qsizetype n = names.size();
    auto skipBlanks = [&] {
        while (i < n && isBlank(names[i]))
            ++i;
    };
    skipBlanks();
    while (i < n) {
        QString name;
        if (names[i] == u'"') {
            ++i;
            while (i < n) {
                if (names[i] == u'"') {
                    // A doubled quote inside quotes adds one quote: "a""b" gives a"b; a quote left
                    // open runs to the end of the text.
                    if (i + 1 < n && names[i + 1] == u'"') {
                        name += u'"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                name += names[i++];
            }
        } else {
            const qsizetype start = i;
            while (i < n && !isBlank(names[i]) && names[i] != u',')
                ++i;
            name = names.mid(start, i - start);
        }
        if (!name.isEmpty())
            out << name;
        skipBlanks();
        // Only one comma is taken here; in "a,,b" the second comma makes an empty name, which is
        // dropped.
        if (i < n && names[i] == u',') {
            ++i;
            skipBlanks();
        }
    }
    return out;
}

bool chooseScheme(config::ConfigDocument& config, const QString& name, config::LyricLook& look) {
    look.style = name;
    const auto pair = config::ColourPair::parse(config.read(config::LyricStyles, name));
    // When either colour fails to parse, the old colours stay, but the style name still changes
    // and all three keys are written.
    const bool taken = pair.normal && pair.current;
    if (taken) {
        look.normal = *pair.normal;
        look.current = *pair.current;
    }
    config.write(config::Key::NormalColour, look.normal.text());
    config.write(config::Key::CurrentColour, look.current.text());
    config.write(config::Key::LyricStyle, look.style);
    // A failed save leaves the choice in force for this run; the next save writes it.
    std::ignore = config.save();
    return taken;
}

}  // namespace tb::lyrics
