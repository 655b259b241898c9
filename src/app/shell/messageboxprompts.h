#pragma once

#include "ports/prompts.h"

class QWidget;

namespace tb::gui {

// Message boxes over QMessageBox.
class MessageBoxPrompts : public ports::Prompts {
public:
    Answer message(const QString& text, const QString& caption, Icon icon, Buttons buttons) override;
};

}  // namespace tb::gui
