/*
 * Keeps Config.xml in memory and passes reads and writes to the XML document. A setting is reached
 * either by a `Key`, looked up in the key table, or by child position and attribute name. Writes
 * and `save` are refused until a load has succeeded.
 */
#include "core/config/configdocument.h"

#include <QStringList>

namespace tb::config {

// `loaded_` is cleared first, so a failed load also blocks later writes and saves. The path is
// kept even then, so `path()` names the file that failed.
bool ConfigDocument::load(const std::filesystem::path& path) {
    loaded_ = false;
    path_ = path;
    auto doc = base::XmlDocument::load(path);
    if (!doc || doc->childCount() < kChildren) {
        doc_ = base::XmlDocument();
        return false;
    }
    doc_ = std::move(*doc);
    loaded_ = true;
    return true;
}

QString ConfigDocument::read(Key key) const {
    const KeyInfo& info = keyInfo(key);
    return read(info.child, info.name);
}

bool ConfigDocument::has(Key key) const {
    const KeyInfo& info = keyInfo(key);
    return has(info.child, info.name);
}

bool ConfigDocument::write(Key key, const QString& value) {
    const KeyInfo& info = keyInfo(key);
    return write(info.child, info.name, value);
}

QString ConfigDocument::read(int child, const QString& name) const {
    const auto value = doc_.attribute(child, name.toStdString());
    return value ? QString::fromStdString(*value) : QString();
}

bool ConfigDocument::has(int child, const QString& name) const {
    return doc_.attribute(child, name.toStdString()).has_value();
}

// The `loaded_` check comes first, so nothing is ever set on the empty document that a failed load
// leaves.
bool ConfigDocument::write(int child, const QString& name, const QString& value) {
    return loaded_ && doc_.setAttribute(child, name.toStdString(), value.toStdString());
}

QStringList ConfigDocument::names(int child) const {
    QStringList out;
    for (const auto& n : doc_.attributeNames(child))
        out << QString::fromStdString(n);
    return out;
}

bool ConfigDocument::save() const {
    return loaded_ && doc_.save(path_);
}

}  // namespace tb::config
