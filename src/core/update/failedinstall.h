#pragma once
// What `update` could not do, kept in the program folder ("update.failed") so that the
// client does not hand over for it at every login and end each time.
//
// An installer that ran and failed is never handed over for again, nor is any version
// below the highest one that failed: a site announcing 3.0.1 and 3.0.2 in turn gets no
// further than one announcing 3.0.2. A download or signature check that failed may be a
// passing fault: the next login hands over once more, and only when that fails too does
// the client stop handing over for it. For either, the client tells the user once that a
// newer version is out, to be downloaded by hand. Versions are kept in their plain form
// (normalVersion), so any way of writing one is the same version.
//
// The file is a few ASCII lines: "installer <version>", "download <version> <tries>",
// "told <version>"; a lone version line is a record an older `update` wrote. Anything else
// is a record that cannot be read, which lets the client hand over for nothing.

#include <QString>

#include <string>
#include <string_view>

namespace tb::update {

class FailedInstall {
public:
    // The record's file name in the program folder.
    static constexpr char kName[] = "update.failed";
    // How many failed downloads of one version the client hands over for: the first, and
    // the try at the next login.
    static constexpr int kDownloadTries = 2;

    struct Record {
        bool readable = true;   // false: a file is there but is no record (too long, garbled, no plain file)
        QString installer;      // the highest version whose installer ran and failed; empty for none
        QString download;       // the version whose download or signature check failed last
        int downloadTries = 0;  // how often in a row `download` failed
        QString told;           // the highest version the user was told of instead of a hand-over

        // Whether the client still hands over for `published` (a version).
        bool handsOverFor(const QString& published) const;
        // Whether the user has been told of `published` already.
        bool toldOf(const QString& published) const;
        // The record as the file holds it; empty when there is nothing to keep.
        std::string text() const;
        // Reads a file's bytes; `readable` is false for anything that is no record.
        static Record parse(std::string_view bytes);
    };

    // The record in `programDir` (ending with "/"); an empty one without a file.
    static Record read(const QString& programDir);
    // The installer of `version` ran and failed.
    [[nodiscard]] static bool installerFailed(const QString& programDir, const QString& version);
    // The installer of `version` could not be downloaded or did not verify.
    static bool downloadFailed(const QString& programDir, const QString& version);
    // The user was told of `version` instead of a hand-over.
    static bool told(const QString& programDir, const QString& version);
    // Removes the record: the installation succeeded.
    static void clear(const QString& programDir);
};

}  // namespace tb::update
