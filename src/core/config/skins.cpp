#include "core/config/skins.h"

#include "base/files.h"
#include "core/config/configdocument.h"
#include "core/config/configkeys.h"

#include <QStringDecoder>

#include <algorithm>
#include <system_error>
#include <tuple>

namespace tb::config {

namespace {

// The skin a file name holds: the part before its first "."; empty for no ".skn" file.
QString skinOf(const std::filesystem::directory_entry& entry) {
    const std::string name = entry.path().filename().string();
    std::error_code ec;
    if (name.size() < 4 || name.compare(name.size() - 4, 4, ".skn") != 0 || !entry.is_regular_file(ec))
        return {};
    const QString file = QString::fromStdString(name);
    return file.left(file.indexOf(u'.'));
}

}  // namespace

QStringList Skins::names() const {
    QStringList out;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder_, ec), end; !ec && it != end; it.increment(ec)) {
        const QString name = skinOf(*it);
        // Only what a click can apply: a name whose files hold no style sheet would do nothing.
        if (!name.isEmpty() && !out.contains(name) && styleSheet(name))
            out << name;
    }
    return out;
}

bool Skins::isSkinName(const QString& name) {
    // A skin's name ends at its file name's first ".", so a name with one is none; the
    // others would leave the folder.
    return !name.isEmpty() && !name.contains(u'.') && !name.contains(u'/') && !name.contains(u'\\') &&
           !name.contains(QChar(0));
}

std::vector<std::filesystem::path> Skins::files(const QString& name) const {
    std::vector<std::filesystem::path> out;
    if (!isSkinName(name))
        return out;
    std::error_code ec;
    const auto exact = folder_ / (name + QStringLiteral(".skn")).toStdString();
    if (std::filesystem::is_regular_file(exact, ec))
        out.push_back(exact);
    std::vector<std::filesystem::path> dotted;
    for (std::filesystem::directory_iterator it(folder_, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->path() != exact && skinOf(*it) == name)
            dotted.push_back(it->path());
    }
    std::sort(dotted.begin(), dotted.end());
    out.insert(out.end(), dotted.begin(), dotted.end());
    return out;
}

std::optional<QString> Skins::styleSheet(const QString& name) const {
    for (const auto& path : files(name)) {
        std::error_code ec;
        const auto size = std::filesystem::file_size(path, ec);
        if (ec || size > kSheetLimit)
            continue;
        const auto bytes = base::readFile(path, kSheetLimit);
        if (!bytes)
            continue;
        if (auto sheet = usableSheet(*bytes))
            return sheet;
    }
    return std::nullopt;
}

std::optional<QString> Skins::usableSheet(const std::string& bytes) {
    // A style sheet is UTF-8 text of rules: at least one block, every block closed.
    if (bytes.find('\0') != std::string::npos)
        return std::nullopt;
    // Stateless: a sequence cut off at the end is an error, not state kept for more bytes.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
    if (utf8.hasError())
        return std::nullopt;
    int depth = 0;
    bool block = false;
    bool comment = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (comment) {
            if (c == u'*' && i + 1 < text.size() && text[i + 1] == u'/') {
                comment = false;
                ++i;
            }
            continue;
        }
        if (c == u'/' && i + 1 < text.size() && text[i + 1] == u'*') {
            comment = true;
            ++i;
        } else if (c == u'{') {
            ++depth;
            block = true;
        } else if (c == u'}' && --depth < 0) {
            return std::nullopt;
        }
    }
    if (!block || depth != 0 || comment)
        return std::nullopt;
    return text;
}

void readLyricColours(const ConfigDocument& config, LyricLook& look) {
    if (const auto normal = Colour::parse(config.read(Key::NormalColour)))
        look.normal = *normal;
    if (const auto current = Colour::parse(config.read(Key::CurrentColour)))
        look.current = *current;
}

StartupSkin Skins::startupStep(config::ConfigDocument& config) const {
    StartupSkin s;
    s.skinName = config.read(config::Key::Skin);
    s.lyricStyle = config.read(config::Key::LyricStyle);
    if (styleSheet(s.skinName))
        return s;
    const bool missing = files(s.skinName).empty();
    s.skinName = QString::fromUtf16(kDefaultSkin);
    config.write(config::Key::Skin, s.skinName);
    // A file that is there but broken is no reason to lose the lyric colours the user set.
    if (!missing)
        return s;
    s.normal = config::Colour(0xAB, 0xB6, 0xBC);
    s.current = config::Colour(0x46, 0x7F, 0xC4);
    s.lyricStyle.clear();
    config.write(config::Key::NormalColour, s.normal->text());
    config.write(config::Key::CurrentColour, s.current->text());
    return s;
}

void Skins::choose(config::ConfigDocument& config, const QString& name, LyricLook& look) const {
    const auto pair = config::ColourPair::parse(config.read(config::SkinColours, name));
    if (pair.normal && pair.current) {
        look.normal = *pair.normal;
        look.current = *pair.current;
        look.style.clear();
    }
    config.write(config::Key::NormalColour, look.normal.text());
    config.write(config::Key::CurrentColour, look.current.text());
    config.write(config::Key::Skin, name);
    config.write(config::Key::LyricStyle, look.style);
    // A failed save leaves the choice in force for this run; the next save writes it.
    std::ignore = config.save();
}

}  // namespace tb::config
