/*
 * Parses and prints the Config.xml text form of a key combination. parse() peels "Shift", "Ctrl"
 * and "Alt" off the left in any order and case. text() writes them back in fixed order, so a parse
 * and print normalises the order.
 */
#include "core/config/shortcut.h"

#include <QStringList>

namespace tb::config {

std::optional<Shortcut> Shortcut::parse(const QString& input) {
    const QString text = input.trimmed();
    // An empty text is a valid empty shortcut, not a failure.
    if (text.isEmpty())
        return Shortcut();
    Shortcut s;
    QString rest = text;
    // A key named "+" stands at the end ("Ctrl++"), so peel modifiers from the left.
    for (;;) {
        const int plus = rest.indexOf(u'+');
        // "Ctrl++" peels "Ctrl" (plus at 4 of 6), then finds plus at 0 and stops, leaving the key
        // "+". "Ctrl+" stops at once and then fails below.
        if (plus <= 0 || plus == rest.size() - 1)
            break;
        const QString mod = rest.left(plus);
        if (mod.compare(u"Shift", Qt::CaseInsensitive) == 0)
            s.shift_ = true;
        else if (mod.compare(u"Ctrl", Qt::CaseInsensitive) == 0)
            s.ctrl_ = true;
        else if (mod.compare(u"Alt", Qt::CaseInsensitive) == 0)
            s.alt_ = true;
        else
            return std::nullopt;
        rest = rest.mid(plus + 1);
    }
    // Key names hold no "+" beyond the key "+" itself.
    if (rest.isEmpty() || (rest.size() > 1 && rest.contains(u'+')))
        return std::nullopt;
    // A one-character key is upper-cased, so "ctrl+m" reads as key "M". Longer names stay as
    // typed.
    s.key_ = rest.size() == 1 ? rest.toUpper() : rest;
    return s;
}

QString Shortcut::text() const {
    if (key_.isEmpty())
        return {};
    QString out;
    if (shift_)
        out += u"Shift+";
    if (ctrl_)
        out += u"Ctrl+";
    if (alt_)
        out += u"Alt+";
    return out + key_;
}

}  // namespace tb::config
