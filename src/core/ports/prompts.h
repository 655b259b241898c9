#pragma once
// Message boxes and pickers. The view implements them; tests answer for the user.

#include <QString>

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
};

}  // namespace tb::ports
