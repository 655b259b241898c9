#pragma once
// The banner's service page rewritten before anything lays it out. Qt's rich text takes
// time that grows with nesting (doubling per table level), with table spans, picture
// sizes, text length and the number of elements, and recurses with the nesting; the
// strip is laid out on the UI thread. So a service page is never handed over as sent:
// it is read once, on the worker, and written anew from a small set of elements and
// attributes, numbers clamped, scripts, styles and comments left out, every element
// closed. A page past any of the bounds below is refused whole, and the local page shows.
// What the view lays out is thus the rewritten page, whose cost the bounds hold.

#include <QString>

#include <optional>

namespace tb::shell {

class BannerPage {
public:
    // The bounds of a rewritten page: a strip 60 pixels high needs a fraction of each.
    static constexpr int kMaxElements = 256;       // elements and runs of text
    static constexpr int kMaxDepth = 16;           // elements open inside each other
    static constexpr int kMaxTableDepth = 3;       // tables inside tables
    static constexpr int kMaxListDepth = 3;        // lists inside lists
    static constexpr int kMaxCells = 64;           // table cells of the whole page, each counted by its spans
    static constexpr int kMaxImages = 16;          // pictures, as many as the banner fetches
    static constexpr int kMaxText = 4096;          // characters of text, markup not counted
    static constexpr int kMaxSpan = 4;             // colspan and rowspan
    static constexpr int kMaxLength = 1024;        // pixels of a width or height
    static constexpr int kMaxPictureHeight = 120;  // pixels of a picture's height: twice the strip
    static constexpr int kMaxSpacing = 16;         // cellpadding, cellspacing, border
    static constexpr int kMaxAddress = 2048;       // characters of a link or picture address

    // The page rewritten within the bounds; nullopt when it passes one of them. A
    // rewritten page rewrites to itself.
    static std::optional<QString> rewrite(QStringView html);
};

}  // namespace tb::shell
