#pragma once
// `UpdateAnswer`, the site's one-line "update.htm": version "|" installer address.

#include <QString>

#include <cstdint>
#include <string_view>

namespace tb::update {

// The most bytes of "update.htm" read: the answer is one short line, so anything near
// this is not an answer at all.
inline constexpr int64_t kAnswerLimit = 64 * 1024;

struct UpdateAnswer {
    bool hasBar = false;  // the text held a "|"
    QString version;      // `LatestVersion`: before the first "|" without blanks around it, empty without one
    QString installerUrl;  // `InstallerUrl`: after the first "|", the whole text without one

    // Parses the body as received (GBK); blanks and line breaks around it are dropped.
    static UpdateAnswer parse(std::string_view body);
};

// An installer address the updater will fetch: an absolute http or https address with a
// host. Anything else (file:, ftp:, a bare path, blanks inside) is refused.
bool isInstallerAddress(const QString& url);

}  // namespace tb::update
