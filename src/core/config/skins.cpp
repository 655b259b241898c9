#include "core/config/skins.h"

#include "base/files.h"
#include "core/config/configdocument.h"
#include "core/config/configkeys.h"

#include <QStringDecoder>

#include <system_error>

namespace tb::config {

QStringList Skins::names() const {
    QStringList out;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder_, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.size() < 4 || name.compare(name.size() - 4, 4, ".skn") != 0 || !it->is_regular_file(ec))
            continue;
        const QString file = QString::fromStdString(name);
        out << file.left(file.indexOf(u'.'));
    }
    return out;
}

std::filesystem::path Skins::file(const QString& name) const {
    return folder_ / (name + QStringLiteral(".skn")).toStdString();
}

std::optional<QString> Skins::styleSheet(const QString& name) const {
    std::error_code ec;
    const auto size = std::filesystem::file_size(file(name), ec);
    if (ec || size > kSheetLimit)
        return std::nullopt;
    const auto bytes = base::readFile(file(name));
    if (!bytes)
        return std::nullopt;
    return usableSheet(*bytes);
}

std::optional<QString> Skins::usableSheet(const std::string& bytes) {
    // A style sheet is UTF-8 text of rules: at least one block, every block closed.
    if (bytes.find('\0') != std::string::npos)
        return std::nullopt;
    QStringDecoder utf8(QStringDecoder::Utf8);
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

StartupSkin Skins::startupStep(config::ConfigDocument& config) const {
    StartupSkin s;
    s.skinName = config.read(config::General, QStringLiteral("Skin"));
    s.lyricStyle = config.read(config::LyricColours, QStringLiteral("Style"));
    if (!s.skinName.isEmpty() && styleSheet(s.skinName))
        return s;
    s.skinName = QString::fromUtf16(kDefaultSkin);
    s.normal = config::Colour(0xAB, 0xB6, 0xBC);
    s.current = config::Colour(0x46, 0x7F, 0xC4);
    s.lyricStyle.clear();
    config.write(config::General, QStringLiteral("Skin"), s.skinName);
    config.write(config::LyricColours, QStringLiteral("Normal"), s.normal->text());
    config.write(config::LyricColours, QStringLiteral("Current"), s.current->text());
    return s;
}

void Skins::choose(config::ConfigDocument& config, const QString& name, LyricLook& look) const {
    const auto pair = config::ColourPair::parse(config.read(config::SkinColours, name));
    if (pair.normal && pair.current) {
        look.normal = *pair.normal;
        look.current = *pair.current;
        look.style.clear();
    }
    config.write(config::LyricColours, QStringLiteral("Normal"), look.normal.text());
    config.write(config::LyricColours, QStringLiteral("Current"), look.current.text());
    config.write(config::General, QStringLiteral("Skin"), name);
    config.write(config::LyricColours, QStringLiteral("Style"), look.style);
    config.save();
}

}  // namespace tb::config
