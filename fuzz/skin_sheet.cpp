// A skin file as anyone may drop it into the skins folder: it is taken as a style sheet
// only when it is UTF-8 text within the size limit, and what is taken is that text.

#include "core/config/skins.h"
#include "fuzz/fuzzsupport.h"

using namespace tb;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(fuzz::bytesOf(data, size));
    if (const auto sheet = config::Skins::usableSheet(bytes)) {
        fuzz::check(fuzz::isUtf8(bytes), "only UTF-8 text is a style sheet");
        fuzz::check(size <= config::Skins::kSheetLimit, "a style sheet is within the limit");
        fuzz::check(sheet->contains(u'{') && sheet->contains(u'}'), "a style sheet holds a rule block");
        fuzz::check(size_t(sheet->size()) <= size, "the sheet is never longer than the file");
    }
    return 0;
}
