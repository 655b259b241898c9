#pragma once

#include <QStyledItemDelegate>

namespace tb::gui {

// Draws download rows: stripes (even rows warm grey, odd rows white), the state icon in
// the icon column and the text of the row in transfer in its own colour.
class DownloadDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit DownloadDelegate(QObject* parent = nullptr);

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};

}  // namespace tb::gui
