#include "core/playback/mediasource.h"

#include <filesystem>
#include <system_error>

namespace tb::playback {

bool mayOpen(const QByteArray& url, MediaSource source) {
    if (source == MediaSource::Web) {
        const QByteArray lower = url.left(8).toLower();
        return (lower.startsWith("http://") && url.size() > 7) ||
               (lower.startsWith("https://") && url.size() > 8);
    }
    // A relative path or one naming a folder, a device or a pipe is no song file.
    if (!url.startsWith('/'))
        return false;
    std::error_code ec;
    return std::filesystem::is_regular_file(std::filesystem::path(url.toStdString()), ec);
}

}  // namespace tb::playback
