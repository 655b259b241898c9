#pragma once
// Message boxes and pickers. The view implements them; tests answer for the user.

#include <QString>
#include <QStringList>

#include <optional>

namespace tb::ports {

class Prompts {
public:
    enum class Icon { None, Information, Warning, Question, Error };
    enum class Buttons { Ok, OkCancel, YesNo };
    enum class Answer { Ok, Cancel, Yes, No };

    virtual ~Prompts() = default;
    // Shows a modal message box and returns the button pressed (Cancel or No when closed).
    virtual Answer message(const QString& text, const QString& caption, Icon icon, Buttons buttons) = 0;
    // Shows a modal folder picker with `prompt`, opening at `start`; the folder chosen, or
    // an empty text when none was. Prompts that never pick a folder keep this answer.
    virtual QString pickFolder(const QString& /*prompt*/, const QString& /*start*/) { return {}; }
    // Shows a modal input box titled `caption` with `prompt` above a field holding `initial`;
    // the text entered, or nullopt for Cancel. Prompts that never ask keep this answer.
    virtual std::optional<QString> inputText(const QString& /*caption*/, const QString& /*prompt*/,
                                             const QString& /*initial*/) {
        return std::nullopt;
    }
    // A save dialog titled `caption`; `filter` in Qt's form ("Name (*.a *.b)"). The file
    // name chosen, or an empty text when none was.
    virtual QString saveFileName(const QString& /*caption*/, const QString& /*filter*/) { return {}; }
    // An open dialog for one existing file, as saveFileName.
    virtual QString openFileName(const QString& /*caption*/, const QString& /*filter*/) { return {}; }
    // An open dialog for several existing files starting in `start`; the files in the
    // dialog's order, none when nothing was chosen.
    virtual QStringList openFileNames(const QString& /*caption*/, const QString& /*filter*/,
                                      const QString& /*start*/) {
        return {};
    }
};

}  // namespace tb::ports
