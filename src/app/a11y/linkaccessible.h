#pragma once

#include <QAccessibleWidget>

namespace tb::a11y {

// A LinkLabel: role link, named by its caption, with a press action that follows it.
class LinkAccessible : public QAccessibleWidget {
public:
    explicit LinkAccessible(QWidget* link);
    QString text(QAccessible::Text t) const override;
    QStringList actionNames() const override;
    void doAction(const QString& action) override;
};

}  // namespace tb::a11y
