#pragma once

#include "base/xmldocument.h"
#include "core/config/configkeys.h"

#include <QString>

#include <filesystem>

namespace tb::config {

// The in-memory Config.xml. Every setting is an attribute of one of the children
// of the document element, addressed by position; element names are never looked at.
// Used on the UI thread only.
class ConfigDocument {
public:
    // Children the file must have.
    static constexpr int kChildren = 10;

    // Loads `path`; false when it is missing, not well-formed or has fewer than ten
    // children. A failed load leaves the document empty.
    [[nodiscard]] bool load(const std::filesystem::path& path);
    bool isLoaded() const { return loaded_; }

    // The setting `key`; empty when it is missing.
    QString read(Key key) const;
    // True when `key` is present (an empty value counts).
    bool has(Key key) const;
    // Sets (or creates) `key` in memory. False when its child is missing.
    bool write(Key key, const QString& value);

    // Attribute `name` of child `child`, for the names that are data (skins, schemes);
    // empty when it or the child is missing.
    QString read(int child, const QString& name) const;
    // True when the attribute exists (an empty value counts).
    bool has(int child, const QString& name) const;
    // Sets (or creates) the attribute in memory. False when the child is missing.
    bool write(int child, const QString& name, const QString& value);
    // Attribute names of `child` in document order.
    QStringList names(int child) const;

    // Replaces the file atomically with the whole document in its declared encoding.
    // A failure keeps the old file whole; the values in memory stay in force.
    [[nodiscard]] bool save() const;

    std::filesystem::path path() const { return path_; }

private:
    base::XmlDocument doc_;
    std::filesystem::path path_;
    bool loaded_ = false;
};

}  // namespace tb::config
