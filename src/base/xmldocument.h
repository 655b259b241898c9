#pragma once
// A small wrapper over libxml2 for documents whose settings live in attributes of
// the document element's children, addressed by position.
//
// Parsing never expands entities, never loads a DTD and never touches the network,
// so a document cannot make the program read another file; reading a value never
// expands one either ("&name;" stays as written). Text is UTF-8 inside; the document
// keeps the encoding it declares and saves in it.

#include "base/xmlelement.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tb::base {

class XmlDocument {
public:
    XmlDocument();
    ~XmlDocument();
    XmlDocument(XmlDocument&&) noexcept;
    XmlDocument& operator=(XmlDocument&&) noexcept;
    XmlDocument(const XmlDocument&) = delete;
    XmlDocument& operator=(const XmlDocument&) = delete;

    // Parses raw bytes in the encoding they declare (GBK read as GB18030).
    // nullopt when not well-formed or without a document element.
    static std::optional<XmlDocument> parse(std::string_view bytes);

    // parse() of the file's bytes; nullopt when unreadable.
    static std::optional<XmlDocument> load(const std::filesystem::path& path);

    // The document element, for reading the tree; valid while this document lives.
    XmlElement root() const;

    // Number of element children of the document element (text, comments skipped).
    int childCount() const;

    // Value of `name` on element child `child`; nullopt when the child or the
    // attribute is missing.
    std::optional<std::string> attribute(int child, std::string_view name) const;

    // Sets (or creates) `name` on element child `child`. False when the child is missing
    // or `name` is not a valid attribute name.
    bool setAttribute(int child, std::string_view name, std::string_view value);

    // Names of the attributes of element child `child`, in document order.
    std::vector<std::string> attributeNames(int child) const;

    // The encoding named in the declaration ("GBK", "UTF-8" …); "UTF-8" when none.
    std::string encoding() const;

    // The whole document in its declared encoding. A GBK name in any spelling is written as
    // GB18030; another encoding that cannot hold the document gives GB18030 declared as such.
    std::string serialize() const;

    // serialize() written through replaceFile. False, and the old file left as it was, when
    // the bytes would not load again as this same document.
    [[nodiscard]] bool save(const std::filesystem::path& path) const;

private:
    // True when `bytes` parse into a tree that serializes as this one does.
    bool readsBackAsThis(std::string_view bytes) const;

    struct Impl;
    std::unique_ptr<Impl> d;
};

}  // namespace tb::base
