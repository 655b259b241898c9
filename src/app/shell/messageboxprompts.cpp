#include "app/shell/messageboxprompts.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>

namespace tb::gui {

ports::Prompts::Answer MessageBoxPrompts::message(const QString& text, const QString& caption, Icon icon,
                                                  Buttons buttons) {
    QMessageBox box;
    box.setWindowTitle(caption);
    // Texts come from the service too: tags in them are shown, never followed.
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
    switch (icon) {
    case Icon::None: box.setIcon(QMessageBox::NoIcon); break;
    case Icon::Information: box.setIcon(QMessageBox::Information); break;
    case Icon::Warning: box.setIcon(QMessageBox::Warning); break;
    case Icon::Question: box.setIcon(QMessageBox::Question); break;
    case Icon::Error: box.setIcon(QMessageBox::Critical); break;
    }
    switch (buttons) {
    case Buttons::Ok: box.setStandardButtons(QMessageBox::Ok); break;
    case Buttons::OkCancel: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
    case Buttons::YesNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
    }
    switch (box.exec()) {
    case QMessageBox::Ok: return Answer::Ok;
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    default: return buttons == Buttons::YesNo ? Answer::No : Answer::Cancel;
    }
}

QString MessageBoxPrompts::pickFolder(const QString& prompt, const QString& start) {
    return QFileDialog::getExistingDirectory(QApplication::activeWindow(), prompt, start,
                                             QFileDialog::ShowDirsOnly);
}

}  // namespace tb::gui
