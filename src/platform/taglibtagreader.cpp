#include "platform/taglibtagreader.h"

#include "base/gbk.h"

#include <taglib/fileref.h>
#include <taglib/id3v1tag.h>
#include <taglib/id3v2tag.h>
#include <taglib/tag.h>

#include <mutex>

namespace tb::platform {

namespace {

// Single-byte tag text: GBK where it is valid GBK, else Latin-1. Cut at the first NUL,
// trailing blanks dropped, as the fixed-width ID3v1 fields are padded.
TagLib::String decodeSingleByte(const TagLib::ByteVector& data) {
    std::string bytes(data.data(), data.size());
    if (const size_t nul = bytes.find('\0'); nul != std::string::npos)
        bytes.resize(nul);
    while (!bytes.empty() && (bytes.back() == ' ' || bytes.back() == '\0'))
        bytes.pop_back();
    const std::string utf8 = base::fromGbk(bytes);
    // U+FFFD in UTF-8: a byte sequence that is no GBK character.
    if (utf8.find("\xEF\xBF\xBD") != std::string::npos)
        return TagLib::String(bytes, TagLib::String::Latin1);
    return TagLib::String(utf8, TagLib::String::UTF8);
}

class GbkId3v1Handler : public TagLib::ID3v1::StringHandler {
public:
    TagLib::String parse(const TagLib::ByteVector& data) const override { return decodeSingleByte(data); }
};

class GbkId3v2Handler : public TagLib::ID3v2::Latin1StringHandler {
public:
    TagLib::String parse(const TagLib::ByteVector& data) const override { return decodeSingleByte(data); }
};

QString fromTagLib(const TagLib::String& text) {
    return QString::fromStdString(text.to8Bit(true)).trimmed();
}

}  // namespace

TagLibTagReader::TagLibTagReader() {
    // TagLib keeps these process-wide; they live as long as the process.
    static std::once_flag installed;
    std::call_once(installed, [] {
        static const GbkId3v1Handler id3v1;
        static const GbkId3v2Handler id3v2;
        TagLib::ID3v1::Tag::setStringHandler(&id3v1);
        TagLib::ID3v2::Tag::setLatin1StringHandler(&id3v2);
    });
}

std::optional<ports::SongTags> TagLibTagReader::read(const std::filesystem::path& path) {
    // No audio properties: only the tag is wanted, and a damaged stream is then no obstacle.
    const TagLib::FileRef file(path.c_str(), false);
    if (file.isNull())
        return std::nullopt;
    ports::SongTags tags;
    if (const TagLib::Tag* tag = file.tag()) {
        tags.title = fromTagLib(tag->title());
        tags.artist = fromTagLib(tag->artist());
        tags.album = fromTagLib(tag->album());
    }
    return tags;
}

QString TagLibTagReader::decodeSingleByteText(std::string_view bytes) {
    return fromTagLib(
        decodeSingleByte(TagLib::ByteVector(bytes.data(), static_cast<unsigned>(bytes.size()))));
}

}  // namespace tb::platform
