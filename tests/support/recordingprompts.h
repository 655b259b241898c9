#pragma once
// Message boxes answered for the user: every box shown is kept, in order, with one
// fixed answer; the folder picker answers `folder`, the input box `input`, the file
// dialogs `file` and `files`.

#include "core/ports/prompts.h"

#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace tb::test {

class RecordingPrompts : public ports::Prompts {
public:
    // One message box as it was shown.
    struct Shown {
        QString text;     // the message
        QString caption;  // the title
        Icon icon;        // the picture beside the message
        Buttons buttons;  // the buttons offered
    };

    Answer message(const QString& text, const QString& caption, Icon icon, Buttons buttons) override;
    QString pickFolder(const QString& prompt, const QString& start) override;
    std::optional<QString> inputText(const QString& caption, const QString& prompt,
                                     const QString& initial) override;
    QString saveFileName(const QString& caption, const QString& filter) override;
    QString openFileName(const QString& caption, const QString& filter) override;
    QStringList openFileNames(const QString& caption, const QString& filter, const QString& start) override;

    std::vector<Shown> shown;         // every box, oldest first
    Answer answer = Answer::Ok;       // what the user presses
    std::function<void()> onMessage;  // runs as each box opens, for what the test must see then
    QString folder;                   // what the picker answers; empty: nothing chosen
    QString pickerPrompt;             // the prompt the picker was shown with
    QString pickerStart;              // where it opened
    std::optional<QString> input;     // what the input box answers; nullopt: Cancel
    QString file;                     // what the save and open dialogs answer; empty: nothing chosen
    QStringList files;                // what the several-files dialog answers
    QStringList dialogCaptions;       // the titles of the input boxes and file dialogs, oldest first
};

}  // namespace tb::test
