#pragma once

#include "core/ports/prompts.h"

class QWidget;

namespace tb::gui {

// Message boxes over QMessageBox, showing their text as plain text; the input box over
// QInputDialog; the file and folder pickers over QFileDialog.
class MessageBoxPrompts : public ports::Prompts {
public:
    Answer message(const QString& text, const QString& caption, Icon icon, Buttons buttons) override;
    QString pickFolder(const QString& prompt, const QString& start) override;
    std::optional<QString> inputText(const QString& caption, const QString& prompt,
                                     const QString& initial) override;
    QString saveFileName(const QString& caption, const QString& filter) override;
    QString openFileName(const QString& caption, const QString& filter) override;
    QStringList openFileNames(const QString& caption, const QString& filter, const QString& start) override;
};

}  // namespace tb::gui
