#pragma once

#include "core/shell/weblinks.h"

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace tb::gui {

// The about box (`Taboutform`): the program's name and version, the site's address as a
// link to its home page, and "确定".
class AboutBox : public QDialog {
    Q_OBJECT
public:
    // `siteAddress` is the address shown as the link; `version` the program version as the
    // program file's version record tells it ("3.0.1.0").
    AboutBox(const QString& siteAddress, const QString& version, QWidget* parent = nullptr);

    // The version in four dotted numbers ("3.0.0" gives "3.0.0.0"); "0.0.0.0" when
    // `version` is not one to four numbers of 0 to 65535.
    static QString fourPartVersion(const QString& version);

    QLabel* versionLabel = nullptr;   // "Lyrafon    V" and the version (`aboutv`)
    QLabel* siteLink = nullptr;       // the site's address, a link (`Label1`)
    QPlainTextEdit* memo = nullptr;   // the three motto lines (`Memo1`)
    QPushButton* okButton = nullptr;  // "确定"

signals:
    // Fires when the site's address is clicked: the home page must open.
    void webPageRequested(tb::shell::LinkCode linkCode);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace tb::gui
