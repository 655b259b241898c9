/*
 * Reads a parsed libxml2 tree without changing it. Navigation walks sibling lists through
 * nextElement, so firstChild, nextSibling, children and child skip text, comments and other
 * non-element nodes in the same way. Attribute reads match a name with its prefix through hasName
 * and rebuild the value from the attribute's text and entity-reference nodes. Each public method
 * checks for a null node first and answers empty, so a null view is safe to query.
 */
#include "base/xmlelement.h"

#include <libxml/tree.h>

namespace tb::base {

namespace {

const char* chars(const xmlChar* text) {
    return reinterpret_cast<const char*>(text);
}

// Starts at `node` itself, so passing a children list gives the first element child and passing
// `next` gives the following element sibling; null when the list runs out.
const xmlNode* nextElement(const xmlNode* node) {
    while (node != nullptr && node->type != XML_ELEMENT_NODE)
        node = node->next;
    return node;
}

// Elements and attributes both carry a local name and a namespace with its prefix.
template <typename Node>
bool hasName(const Node* node, std::string_view name) {
    const std::string_view local = chars(node->name);
    if (node->ns == nullptr || node->ns->prefix == nullptr)
        return local == name;
    const std::string_view prefix = chars(node->ns->prefix);
    // The length check comes first: "a:Title" matches prefix "a" and local "Title" (1 + 1 + 5 =
    // 7), but "Title" alone never matches a prefixed node, and neither does "a:Titles".
    return name.size() == prefix.size() + 1 + local.size() && name.starts_with(prefix) &&
           name[prefix.size()] == ':' && name.ends_with(local);
}

// Attribute text without expanding any declared entity: libxml2's own getter would
// substitute internal entities, and re-escape text in its other mode.
std::string attributeValue(const xmlAttr* attr) {
    std::string value;
    for (const xmlNode* n = attr->children; n != nullptr; n = n->next) {
        if (n->type == XML_TEXT_NODE && n->content != nullptr) {
            value += chars(n->content);
        } else if (n->type == XML_ENTITY_REF_NODE) {
            // An entity reference node keeps only its name, so it is written back as "&name;"
            // instead of its replacement text; nodes of any other type add nothing.
            value += '&';
            value += chars(n->name);
            value += ';';
        }
    }
    return value;
}

}  // namespace

std::string XmlElement::name() const {
    if (node_ == nullptr)
        return {};
    std::string name;
    if (node_->ns != nullptr && node_->ns->prefix != nullptr) {
        name = chars(node_->ns->prefix);
        name += ':';
    }
    name += chars(node_->name);
    return name;
}

XmlElement XmlElement::firstChild() const {
    return XmlElement(node_ != nullptr ? nextElement(node_->children) : nullptr);
}

XmlElement XmlElement::nextSibling() const {
    return XmlElement(node_ != nullptr ? nextElement(node_->next) : nullptr);
}

std::vector<XmlElement> XmlElement::children() const {
    std::vector<XmlElement> result;
    for (XmlElement e = firstChild(); e; e = e.nextSibling())
        result.push_back(e);
    return result;
}

XmlElement XmlElement::child(std::string_view name) const {
    for (XmlElement e = firstChild(); e; e = e.nextSibling()) {
        if (hasName(e.node_, name))
            return e;
    }
    return {};
}

int XmlElement::attributeCount() const {
    int count = 0;
    for (const xmlAttr* a = node_ != nullptr ? node_->properties : nullptr; a != nullptr; a = a->next)
        ++count;
    return count;
}

std::optional<std::string> XmlElement::attributeAt(int index) const {
    if (index < 0)
        return std::nullopt;
    for (const xmlAttr* a = node_ != nullptr ? node_->properties : nullptr; a != nullptr; a = a->next) {
        // Counts down once per attribute, so index 2 returns the third; a negative index is
        // refused above, since counting down would never reach zero.
        if (index-- == 0)
            return attributeValue(a);
    }
    return std::nullopt;
}

std::optional<std::string> XmlElement::attribute(std::string_view name) const {
    for (const xmlAttr* a = node_ != nullptr ? node_->properties : nullptr; a != nullptr; a = a->next) {
        if (hasName(a, name))
            return attributeValue(a);
    }
    return std::nullopt;
}

std::optional<std::string> XmlElement::plainText() const {
    if (node_ == nullptr)
        return std::nullopt;
    // The parser may split one run of characters into adjacent text nodes; they are one run.
    std::string text;
    for (const xmlNode* n = node_->children; n != nullptr; n = n->next) {
        // One non-text child anywhere discards the text gathered so far; an element with no
        // children gives an empty string.
        if (n->type != XML_TEXT_NODE)
            return std::nullopt;
        if (n->content != nullptr)
            text += chars(n->content);
    }
    return text;
}

}  // namespace tb::base
