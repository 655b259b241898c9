#include "app/shell/messageboxprompts.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>

#include <algorithm>

namespace tb::gui {
namespace {

// The window a box belongs to: the client's own always-on-top window while one shows (the
// mini lyrics window, the about box), so that the box opens above it and not under it;
// else the active window.
QWidget* ownerWindow() {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        const Qt::WindowFlags flags = window->windowFlags();
        const Qt::WindowType type = window->windowType();
        if (window->isVisible() && !window->isMinimized() && (flags & Qt::WindowStaysOnTopHint) &&
            !(flags & Qt::WindowDoesNotAcceptFocus) && type != Qt::Popup && type != Qt::ToolTip)
            return window;
    }
    return QApplication::activeWindow();
}

}  // namespace

ports::Prompts::Answer MessageBoxPrompts::message(const QString& text, const QString& caption, Icon icon,
                                                  Buttons buttons) {
    QMessageBox box(ownerWindow());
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
    return QFileDialog::getExistingDirectory(ownerWindow(), prompt, start, QFileDialog::ShowDirsOnly);
}

std::optional<QString> MessageBoxPrompts::inputText(const QString& caption, const QString& prompt,
                                                    const QString& initial) {
    QInputDialog box(ownerWindow());
    box.setWindowTitle(caption);
    box.setInputMode(QInputDialog::TextInput);
    box.setTextValue(initial);
    // A box with no words of its own says its title inside too: a title bar cuts it short.
    box.setLabelText(prompt.isEmpty() ? caption : prompt);
    box.setMinimumWidth(std::max(320, box.fontMetrics().horizontalAdvance(caption) + 120));
    if (box.exec() != QDialog::Accepted)
        return std::nullopt;
    return box.textValue();
}

QString MessageBoxPrompts::saveFileName(const QString& caption, const QString& filter) {
    // The caller asks its own question before replacing a file.
    return QFileDialog::getSaveFileName(ownerWindow(), caption, QString(), filter, nullptr,
                                        QFileDialog::DontConfirmOverwrite);
}

QString MessageBoxPrompts::openFileName(const QString& caption, const QString& filter) {
    return QFileDialog::getOpenFileName(ownerWindow(), caption, QString(), filter);
}

QStringList MessageBoxPrompts::openFileNames(const QString& caption, const QString& filter,
                                             const QString& start) {
    return QFileDialog::getOpenFileNames(ownerWindow(), caption, start, filter);
}

}  // namespace tb::gui
