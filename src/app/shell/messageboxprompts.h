#pragma once

#include "core/ports/prompts.h"

class QWidget;

namespace tb::gui {

// Message boxes over QMessageBox, showing their text as plain text; the folder picker
// over QFileDialog.
class MessageBoxPrompts : public ports::Prompts {
public:
    Answer message(const QString& text, const QString& caption, Icon icon, Buttons buttons) override;
    QString pickFolder(const QString& prompt, const QString& start) override;
};

}  // namespace tb::gui
