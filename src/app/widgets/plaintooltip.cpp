#include "app/widgets/plaintooltip.h"

#include <QTextDocument>

namespace tb::gui {

QString plainToolTip(const QString& text) {
    // Text that cannot pass for markup stays as it is, so the usual tooltips read unchanged.
    if (!Qt::mightBeRichText(text))
        return text;
    return Qt::convertFromPlainText(text, Qt::WhiteSpaceNoWrap);
}

}  // namespace tb::gui
