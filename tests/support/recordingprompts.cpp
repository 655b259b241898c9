#include "support/recordingprompts.h"

namespace tb::test {

ports::Prompts::Answer RecordingPrompts::message(const QString& text, const QString& caption, Icon icon,
                                                 Buttons buttons) {
    shown.push_back({text, caption, icon, buttons});
    if (onMessage)
        onMessage();
    return answer;
}

QString RecordingPrompts::pickFolder(const QString& prompt, const QString& start) {
    pickerPrompt = prompt;
    pickerStart = start;
    return folder;
}

}  // namespace tb::test
