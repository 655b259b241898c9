#pragma once
// A read-only view of one element of a parsed XmlDocument, for pages read by position:
// element children in document order, attributes by position or name, and the text of
// an element that holds nothing but character data.
// A view is a plain pointer into the tree: it stays valid while its document lives.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct _xmlNode;

namespace tb::base {

class XmlDocument;

class XmlElement {
public:
    // A null element: every query answers empty.
    XmlElement() = default;

    bool isNull() const { return node_ == nullptr; }
    explicit operator bool() const { return node_ != nullptr; }

    // The element's name with its prefix, as written ("ns:Title").
    std::string name() const;

    // The first element child; null when there is none. Text, comments and CDATA are skipped.
    XmlElement firstChild() const;
    // The next element sibling; null after the last.
    XmlElement nextSibling() const;
    // All element children in document order.
    std::vector<XmlElement> children() const;
    // The first element child named `name`; null when there is none.
    XmlElement child(std::string_view name) const;

    // Number of attributes, in document order.
    int attributeCount() const;
    // Value of the attribute at `index`; nullopt when there is none. Character and
    // predefined entity references are resolved; other entity references stay as
    // written ("&name;"): no declared entity is ever expanded.
    std::optional<std::string> attributeAt(int index) const;
    // Value of the attribute named `name` (with its prefix); nullopt when missing.
    std::optional<std::string> attribute(std::string_view name) const;

    // The character data of an element that holds only character data ("" when empty).
    // nullopt when it holds anything else: child elements, a CDATA section, an entity
    // reference, a comment or a processing instruction.
    std::optional<std::string> plainText() const;

private:
    friend class XmlDocument;
    explicit XmlElement(const _xmlNode* node)
        : node_(node) {}

    const _xmlNode* node_ = nullptr;  // the element in its document's tree; null for none
};

}  // namespace tb::base
