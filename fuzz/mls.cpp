// A favourites list (".Mls") read, saved and read again: the rows come back equal and a
// second save writes the same bytes as the first.

#include "core/favourites/listfile.h"
#include "fuzz/fuzzsupport.h"

using namespace tb;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto folder = fuzz::scratchFolder();
    const auto original = folder / "input.Mls";
    const auto saved = folder / "saved.Mls";
    const auto again = folder / "again.Mls";
    fuzz::writeBytes(original, fuzz::bytesOf(data, size));

    const auto rows = favourites::readRows(original);
    fuzz::check(favourites::writeRows(saved, rows), "the list can be saved");
    const auto reread = favourites::readRows(saved);
    fuzz::check(reread.size() == rows.size(), "the saved list has as many rows");
    for (size_t i = 0; i < rows.size(); ++i) {
        fuzz::check(reread[i].cells == rows[i].cells, "each row's cells read back the same");
        fuzz::check(reread[i].entry == rows[i].entry, "each row's song reads back the same");
    }
    fuzz::check(favourites::writeRows(again, reread), "the list can be saved again");
    fuzz::check(fuzz::readBytes(again) == fuzz::readBytes(saved), "a second save writes the same file");
    return 0;
}
