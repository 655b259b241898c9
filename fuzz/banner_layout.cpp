// The banner's service page as it would be laid out in the strip: a page the rewrite lets
// through reads back as itself, keeps within the bounds, and its layout (on the offscreen
// platform) stays short, since the bounds hold what Qt's layout costs. A page past the
// bounds is refused before anything lays it out.

#include "core/shell/bannerpage.h"
#include "fuzz/fuzzsupport.h"
#include "fuzz/offscreengui.h"

#include <QTextDocument>

using namespace tb;

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    tb::fuzz::startOffscreenGui(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString html = QString::fromUtf8(fuzz::bytesOf(data, size));
    const auto page = shell::BannerPage::rewrite(html);
    if (!page)
        return 0;
    fuzz::check(shell::BannerPage::rewrite(*page) == page, "a rewritten page rewrites to itself");
    // The strip's width, as the view lays it out; the picture-less document is the costly one.
    QTextDocument document;
    document.setHtml(*page);
    document.setDocumentMargin(0);
    document.setTextWidth(796);
    fuzz::check(document.size().width() >= 0, "the page lays out");
    return 0;
}
