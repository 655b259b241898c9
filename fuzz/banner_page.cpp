// The banner's service page as the service sends it, in UTF-8 or GBK: it decodes to text
// no longer than the page.

#include "core/shell/banner.h"
#include "fuzz/fuzzsupport.h"

using namespace tb;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(fuzz::bytesOf(data, size));
    const QString page = shell::Banner::decodePage(bytes);
    fuzz::check(size_t(page.size()) <= bytes.size(), "nothing read from a page is longer than the page");
    return 0;
}
