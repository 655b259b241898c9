// A picture of the banner's service page, within the bytes the banner fetches: the decoder
// refuses or decodes it within its bounds, and what it decodes is no larger than they allow.

#include "core/shell/banner.h"
#include "fuzz/fuzzsupport.h"
#include "fuzz/offscreengui.h"
#include "platform/bannerpicture.h"

using namespace tb;

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    tb::fuzz::startOffscreenGui(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > size_t(shell::Banner::kPictureLimit))
        return 0;
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QImage picture = platform::BannerPicture::decode(bytes);
    fuzz::check(picture.isNull() || (picture.width() <= platform::BannerPicture::kMaxSide &&
                                     picture.height() <= platform::BannerPicture::kMaxSide),
                "no side of a decoded picture is past the bound");
    const int scans = platform::BannerPicture::jpegScans(bytes);
    fuzz::check(scans >= -1 && scans <= platform::BannerPicture::kMaxScans + 1,
                "scans are counted up to the bound");
    return 0;
}
