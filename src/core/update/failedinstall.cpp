#include "core/update/failedinstall.h"

#include "base/files.h"

#include <QFile>

namespace tb::update {
namespace {

// A version is one short line; anything longer is not a record of ours.
constexpr std::size_t kLongest = 256;

std::filesystem::path recordPath(const QString& programDir) {
    return std::filesystem::path(QFile::encodeName(programDir).toStdString()) / FailedInstall::kName;
}

}  // namespace

QString FailedInstall::version(const QString& programDir) {
    const auto text = base::readFile(recordPath(programDir));
    if (!text || text->size() > kLongest)
        return {};
    return QString::fromStdString(*text).trimmed();
}

bool FailedInstall::record(const QString& programDir, const QString& version) {
    return base::replaceFile(recordPath(programDir), version.toStdString() + "\n");
}

void FailedInstall::clear(const QString& programDir) {
    std::error_code error;
    std::filesystem::remove(recordPath(programDir), error);
}

}  // namespace tb::update
