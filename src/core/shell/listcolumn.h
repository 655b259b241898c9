#pragma once
// One column of a list as its model describes it: the list views lay their columns out
// from the model's own table, so a column's caption, width and alignment are written once.

#include <QtCore/qnamespace.h>
#include <QString>

namespace tb::shell {

// How a column takes its width.
enum class ColumnFit {
    Fixed,        // its width, never resized
    Interactive,  // its width to start with; the user may drag it
    Absorb,       // whatever the other columns leave
};

struct ListColumn {
    QString caption;                                             // header text; empty for the icon column
    int width = 0;                                               // design width in pixels
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;  // of the caption and the cells
    ColumnFit fit = ColumnFit::Interactive;                      // how it sizes
    // The longest text it usually shows: the column is never narrower than that text and
    // its caption need in the list's font.
    QString usual = {};
};

}  // namespace tb::shell
