/*
 * message records the box before running onMessage, so the hook already sees it in `shown`, then
 * returns `answer`. The file and input dialogs log only their captions, and the picker keeps its
 * prompt and start. The save and open dialogs both answer `file`.
 */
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

std::optional<QString> RecordingPrompts::inputText(const QString& caption, const QString&, const QString&) {
    dialogCaptions.append(caption);
    return input;
}

QString RecordingPrompts::saveFileName(const QString& caption, const QString&) {
    dialogCaptions.append(caption);
    return file;
}

QString RecordingPrompts::openFileName(const QString& caption, const QString&) {
    dialogCaptions.append(caption);
    return file;
}

QStringList RecordingPrompts::openFileNames(const QString& caption, const QString&, const QString&) {
    dialogCaptions.append(caption);
    return files;
}

}  // namespace tb::test
