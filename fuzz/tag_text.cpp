// Single-byte tag text as a local file's ID3 tag holds it, GBK or Latin-1: it becomes text
// without NUL, trimmed, and never longer than its bytes.

#include "fuzz/fuzzsupport.h"
#include "platform/taglibtagreader.h"

using namespace tb;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = platform::TagLibTagReader::decodeSingleByteText(fuzz::bytesOf(data, size));
    fuzz::check(!text.contains(QChar(u'\0')), "no NUL reaches a row");
    fuzz::check(text == text.trimmed(), "blanks around the text are dropped");
    fuzz::check(size_t(text.size()) <= size, "the text is never longer than its bytes");
    return 0;
}
