#pragma once

#include <QStyledItemDelegate>

namespace tb::gui {

// Draws catalogue rows: stripes (even rows light grey, odd rows white), the row icon in
// the icon column and, where asked, the now-playing row's text in its colour.
class RowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    // `markText`: the marked row's text takes the now-playing colour (not the singer lists).
    explicit RowDelegate(bool markText, QObject* parent = nullptr);

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
    bool markText_;
};

}  // namespace tb::gui
