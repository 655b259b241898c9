#include "app/shell/messageboxprompts.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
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

std::optional<QString> MessageBoxPrompts::inputText(const QString& caption, const QString& prompt,
                                                    const QString& initial) {
    bool ok = false;
    const QString text =
        QInputDialog::getText(QApplication::activeWindow(), caption, prompt, QLineEdit::Normal, initial, &ok);
    if (!ok)
        return std::nullopt;
    return text;
}

QString MessageBoxPrompts::saveFileName(const QString& caption, const QString& filter) {
    // The caller asks its own question before replacing a file.
    return QFileDialog::getSaveFileName(QApplication::activeWindow(), caption, QString(), filter, nullptr,
                                        QFileDialog::DontConfirmOverwrite);
}

QString MessageBoxPrompts::openFileName(const QString& caption, const QString& filter) {
    return QFileDialog::getOpenFileName(QApplication::activeWindow(), caption, QString(), filter);
}

QStringList MessageBoxPrompts::openFileNames(const QString& caption, const QString& filter,
                                             const QString& start) {
    return QFileDialog::getOpenFileNames(QApplication::activeWindow(), caption, start, filter);
}

}  // namespace tb::gui
