#pragma once
// A picture of the banner's service page, decoded on a worker within a bound on its work:
// only common picture formats, each side at most kMaxSide pixels, and a JPEG read through
// its markers first, so that one of thousands of scans (each a pass over the whole picture)
// is refused before the decoder starts. Any thread.

#include <QByteArray>
#include <QImage>

namespace tb::platform {

class BannerPicture {
public:
    // The most pixels of either side: far beyond a 60-pixel strip, and few enough that the
    // window makes one ready to draw in a few milliseconds. Each side on its own, so a
    // picture one pixel high cannot be millions wide.
    static constexpr int kMaxSide = 1024;
    // The most scans of a JPEG: a progressive one has about ten.
    static constexpr int kMaxScans = 64;

    // The picture, or a null image for anything else or anything past the bounds.
    static QImage decode(const QByteArray& bytes);

    // The scans of a JPEG file (start-of-scan markers up to the end of the image, or up
    // to kMaxScans + 1); -1 when `bytes` is no JPEG or its markers do not hold together.
    static int jpegScans(const QByteArray& bytes);
};

}  // namespace tb::platform
