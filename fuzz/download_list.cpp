// `download.list` read, saved and read again: the tasks come back equal and a second
// save writes the same bytes as the first.

#include "core/downloads/downloadlistfile.h"
#include "fuzz/fuzzsupport.h"

using namespace tb;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto folder = fuzz::scratchFolder();
    const auto original = folder / "download.list";
    const auto saved = folder / "saved.list";
    const auto again = folder / "again.list";
    fuzz::writeBytes(original, fuzz::bytesOf(data, size));

    const auto tasks = downloads::readTasks(original);
    fuzz::check(downloads::writeTasks(saved, tasks), "the list can be saved");
    const auto reread = downloads::readTasks(saved);
    fuzz::check(reread == tasks, "every task reads back the same");
    fuzz::check(downloads::writeTasks(again, reread), "the list can be saved again");
    fuzz::check(fuzz::readBytes(again) == fuzz::readBytes(saved), "a second save writes the same file");
    return 0;
}
