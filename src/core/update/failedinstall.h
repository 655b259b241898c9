#pragma once
// The version whose installation last failed, kept by `update` in the program folder
// ("update.failed", the version text in UTF-8). The client does not hand over to `update`
// again for that version: an installer that fails would otherwise end the client at every
// login. A later version, or a successful installation, makes the record moot.

#include <QString>

namespace tb::update {

class FailedInstall {
public:
    // The record's file name in the program folder.
    static constexpr char kName[] = "update.failed";

    // The version recorded in `programDir` (ending with "/"); empty without a record.
    static QString version(const QString& programDir);
    // Records `version` as failed; false when it could not be written.
    static bool record(const QString& programDir, const QString& version);
    // Removes the record.
    static void clear(const QString& programDir);
};

}  // namespace tb::update
