#include "app/shell/aboutbox.h"

#include <QLabel>
#include <QVBoxLayout>

namespace tb::gui {

AboutBox::AboutBox(const QString& siteAddress, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("Taboutform"));
    setWindowTitle(QStringLiteral("关于Lyrafon"));
    auto* layout = new QVBoxLayout(this);
    auto* text = new QLabel(
        QStringLiteral("Lyrafon %1\n%2").arg(QStringLiteral(TONEBROOK_VERSION), siteAddress), this);
    text->setAlignment(Qt::AlignCenter);
    layout->addWidget(text);
}

}  // namespace tb::gui
