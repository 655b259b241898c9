#pragma once
// A key combination as Config.xml writes it: "Shift+", "Ctrl+", "Alt+" in this order,
// then the key's name ("M", "F5", "Home" …).

#include <QString>

#include <optional>

namespace tb::config {

class Shortcut {
public:
    Shortcut() = default;
    Shortcut(bool shift, bool ctrl, bool alt, const QString& key)
        : shift_(shift),
          ctrl_(ctrl),
          alt_(alt),
          key_(key) {}

    // The default boss key.
    static Shortcut defaultBossKey() { return {false, true, false, QStringLiteral("M")}; }

    // Reads the text form; an empty text is the empty shortcut (no key). Modifiers are
    // accepted in any order and case; nullopt when a part is unknown or the key is missing.
    static std::optional<Shortcut> parse(const QString& text);
    // The text form; empty for the empty shortcut.
    QString text() const;

    bool isEmpty() const { return key_.isEmpty(); }
    bool shift() const { return shift_; }
    bool ctrl() const { return ctrl_; }
    bool alt() const { return alt_; }
    // The key's name without modifiers.
    QString key() const { return key_; }
    bool operator==(const Shortcut&) const = default;

private:
    bool shift_ = false;
    bool ctrl_ = false;
    bool alt_ = false;
    QString key_;
};

}  // namespace tb::config
