#pragma once

#include <QDialog>

namespace tb::gui {

// The about box (`Taboutform`).
class AboutBox : public QDialog {
    Q_OBJECT
public:
    explicit AboutBox(const QString& siteAddress, QWidget* parent = nullptr);
};

}  // namespace tb::gui
