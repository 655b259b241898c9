// What a later start sends to the running copy, as anyone who reaches the socket may send
// it: the reader counts the same however the bytes are cut, and holds one short line at most.

#include "fuzz/fuzzsupport.h"
#include "platform/activationreader.h"

#include <algorithm>

using namespace tb;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    // The first byte picks the size of the pieces the rest arrives in.
    const size_t piece = data[0] % 17 + 1;
    const QByteArrayView bytes(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));

    platform::ActivationReader whole;
    const int once = whole.feed(bytes);
    platform::ActivationReader cut;
    int pieces = 0;
    for (qsizetype at = 0; at < bytes.size(); at += qsizetype(piece)) {
        pieces += cut.feed(bytes.sliced(at, std::min<qsizetype>(qsizetype(piece), bytes.size() - at)));
        fuzz::check(cut.held() <= platform::ActivationReader::kMaxLine, "one short line at most is held");
    }
    fuzz::check(once == pieces, "the count does not depend on how the bytes arrive");
    fuzz::check(whole.refused() == cut.refused(), "refusal does not depend on how the bytes arrive");
    fuzz::check(once <= std::count(bytes.begin(), bytes.end(), '\n'), "one message per line at most");
    return 0;
}
