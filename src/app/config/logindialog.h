#pragma once

#include <QDialog>

class QPushButton;

namespace tb::gui {

// The login and settings dialog (`TForm2`). It closes only after a login; any other
// close ends the program.
class LoginDialog : public QDialog {
    Q_OBJECT
public:
    explicit LoginDialog(QWidget* parent = nullptr);

    // True once a login has succeeded, which is the only way the dialog may close.
    bool loggedIn() const { return loggedIn_; }

signals:
    // Fires when the user asks to leave without a login: the program must end.
    void endProgramRequested();

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    QPushButton* login_close = nullptr;  // "退　出"
    bool loggedIn_ = false;
};

}  // namespace tb::gui
