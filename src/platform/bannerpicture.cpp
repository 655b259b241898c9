#include "platform/bannerpicture.h"

#include <QBuffer>
#include <QImageReader>

namespace tb::platform {

namespace {

// The formats a banner may use; Qt's other readers are not offered what the service sends.
const QByteArrayList kFormats = {"png", "jpeg", "gif", "bmp"};

// The memory one decoded picture may take, in MiB: kMaxSide squared at four bytes a pixel.
constexpr int kAllocationLimitMiB =
    int((qint64(BannerPicture::kMaxSide) * BannerPicture::kMaxSide * 4 >> 20) + 1);

}  // namespace

int BannerPicture::jpegScans(const QByteArray& bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
    const qsizetype n = bytes.size();
    if (n < 4 || p[0] != 0xFF || p[1] != 0xD8)
        return -1;
    qsizetype at = 2;
    int scans = 0;
    int frames = 0;
    while (at < n) {
        if (p[at] != 0xFF)
            return -1;
        while (at < n && p[at] == 0xFF)  // fill bytes
            ++at;
        if (at >= n)
            return -1;
        const unsigned char marker = p[at++];
        if (marker == 0xD9)  // end of image
            return frames == 1 ? scans : -1;
        if ((marker >= 0xD0 && marker <= 0xD7) || marker == 0x01)  // no length
            continue;
        if (at + 2 > n)
            return -1;
        const qsizetype length = (qsizetype(p[at]) << 8) | p[at + 1];
        if (length < 2 || at + length > n)
            return -1;
        const bool frame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame && ++frames > 1)
            return -1;  // one frame a picture; hierarchical files are not banners
        at += length;
        if (marker != 0xDA)
            continue;
        if (++scans > kMaxScans)
            return scans;
        // The scan's data runs to the next marker that is neither a stuffed 0xFF nor a restart.
        while (at + 1 < n &&
               !(p[at] == 0xFF && p[at + 1] != 0x00 && !(p[at + 1] >= 0xD0 && p[at + 1] <= 0xD7)))
            ++at;
        if (at + 1 >= n)
            return -1;
    }
    return -1;
}

QImage BannerPicture::decode(const QByteArray& bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        return {};
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    reader.setAllocationLimit(kAllocationLimitMiB);
    if (!kFormats.contains(reader.format()))
        return {};
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty() || size.width() > kMaxSide || size.height() > kMaxSide)
        return {};
    if (reader.format() == "jpeg") {
        const int scans = jpegScans(bytes);
        if (scans < 1 || scans > kMaxScans)
            return {};
    }
    QImage picture = reader.read();
    // What the header announced is what was decoded, or nothing is shown.
    if (picture.isNull() || picture.size() != size)
        return {};
    return picture;
}

}  // namespace tb::platform
