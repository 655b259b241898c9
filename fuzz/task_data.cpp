// A download task as `download.list` holds it: its data and its name, whatever they say,
// give a file inside the task's own Mywma folder and an address on the file host.

#include "base/text.h"
#include "core/downloads/taskdata.h"
#include "fuzz/fuzzsupport.h"

#include <QString>

using namespace tb;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The first line is the task's data, the rest its name, as a row of the list gives them.
    const std::string_view bytes = fuzz::bytesOf(data, size);
    const size_t cut = bytes.find('\n');
    const QString taskData = QString::fromUtf8(bytes.substr(0, cut));
    const QString name = cut == std::string_view::npos ? QString() : QString::fromUtf8(bytes.substr(cut + 1));

    const QString dir = downloads::taskDir(taskData);
    fuzz::check(taskData.startsWith(dir), "the directory is the start of the data");
    if (const auto address = downloads::taskAddress(taskData)) {
        fuzz::check(!address->empty(), "an address is never empty");
        const std::string url = downloads::taskUrl(QStringLiteral("http://127.0.0.1:8390/"), *address);
        fuzz::check(url.starts_with("http://127.0.0.1:8390/"), "the address stays on the file host");
        fuzz::check(url.find_first_of(std::string_view("\0\r\n #", 5)) == std::string::npos,
                    "the address can neither end nor split the request");
    }
    if (const auto file = downloads::taskFile(dir, name)) {
        const std::filesystem::path folder = std::filesystem::path(dir.toStdString()) / "Mywma";
        fuzz::check(file->parent_path() == folder, "the file lies directly in the task's Mywma folder");
        const std::string leaf = file->filename().string();
        fuzz::check(!leaf.empty() && leaf != "." && leaf != "..", "the file has a name of its own");
        fuzz::check(leaf.find('/') == std::string::npos && leaf.find('\0') == std::string::npos,
                    "the name names no other folder");
    }
    return 0;
}
