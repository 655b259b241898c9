#include "config/logindialog.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace tb::gui {

LoginDialog::LoginDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QStringLiteral("TForm2"));
    setWindowTitle(QStringLiteral(" Lyrafon用户登陆"));
    setFixedSize(348, 252);
    setModal(true);

    auto* layout = new QVBoxLayout(this);
    layout->addStretch();
    auto* row = new QHBoxLayout;
    row->addStretch();
    login_close = new QPushButton(QStringLiteral("退　出"), this);
    login_close->setObjectName(QStringLiteral("login_close"));
    row->addWidget(login_close);
    layout->addLayout(row);
    connect(login_close, &QPushButton::clicked, this, &LoginDialog::endProgramRequested);
}

void LoginDialog::closeEvent(QCloseEvent* event) {
    if (loggedIn_) {
        event->accept();
        return;
    }
    event->ignore();
    emit endProgramRequested();
}

void LoginDialog::reject() {
    // Escape counts as a close request.
    if (loggedIn_)
        QDialog::reject();
    else
        emit endProgramRequested();
}

}  // namespace tb::gui
