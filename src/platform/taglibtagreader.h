#pragma once

#include "core/ports/tagreader.h"

#include <QString>

#include <string_view>

namespace tb::platform {

// Reads tags through TagLib: ID3v2, ID3v1, the WMA/ASF content description and the tags
// of the other formats, as TagLib finds them. Single-byte text (ID3v1, and ID3v2 frames
// marked Latin-1) is read as GBK, as Chinese files hold it, and as Latin-1 only when it
// is not valid GBK. Safe to use from several threads at once.
class TagLibTagReader : public ports::TagReader {
public:
    // Installs the GBK string handlers in TagLib, once per process.
    TagLibTagReader();

    std::optional<ports::SongTags> read(const std::filesystem::path& path) override;

    // The text of a single-byte tag field as a list row gets it.
    static QString decodeSingleByteText(std::string_view bytes);
};

}  // namespace tb::platform
