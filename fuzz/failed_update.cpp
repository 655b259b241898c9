// update.failed: what `update` could not do. The file lies in the program folder, where
// anything may have been written into it; the client must never hand over blindly.

#include "core/update/failedinstall.h"
#include "core/update/versionorder.h"
#include "fuzz/fuzzsupport.h"

#include <algorithm>

using namespace tb;
using update::FailedInstall;

namespace {

bool sameRecord(const FailedInstall::Record& a, const FailedInstall::Record& b) {
    return a.readable == b.readable && a.installer == b.installer && a.download == b.download &&
           a.downloadTries == b.downloadTries && a.told == b.told;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto record = FailedInstall::Record::parse(fuzz::bytesOf(data, size));
    // A version from the input stands for the published one.
    const QString published =
        QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(std::min<size_t>(size, 64)));
    if (!record.readable) {
        fuzz::check(record.text().empty(), "nothing is written back from a record that cannot be read");
        if (update::isVersion(published))
            fuzz::check(!record.handsOverFor(published),
                        "a record that cannot be read hands over for nothing");
        return 0;
    }
    // Written back, it reads the same, in one plain form.
    const std::string text = record.text();
    const auto again = FailedInstall::Record::parse(text);
    fuzz::check(sameRecord(record, again), "a record reads back as it was written");
    fuzz::check(again.text() == text, "the written form is stable");
    for (const QString* version : {&record.installer, &record.download, &record.told}) {
        if (!version->isEmpty())
            fuzz::check(update::normalVersion(*version) == *version, "versions are kept in their plain form");
    }
    fuzz::check(record.download.isEmpty() == (record.downloadTries == 0) &&
                    record.downloadTries <= FailedInstall::kDownloadTries,
                "a failed download has its tries");
    // Nothing up to the highest failed installer is handed over for.
    if (!record.installer.isEmpty())
        fuzz::check(!record.handsOverFor(record.installer),
                    "the failed installer's version is not handed over for");
    if (const auto order = update::compareVersions(published, record.installer); order && *order <= 0)
        fuzz::check(!record.handsOverFor(published), "nor any version below it");
    return 0;
}
