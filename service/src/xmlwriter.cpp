/*
 * Builds an XML document as indented text. open writes a start tag and pushes its name on open_,
 * close pops the name and writes the end tag, and field writes a whole child on one line. finish
 * closes whatever is still open, then converts the text to GBK. The constructor opens the root, so
 * open_ is empty only after the root is closed.
 */
#include "xmlwriter.h"

#include "base/gbk.h"

namespace tb::service {

XmlWriter::XmlWriter(const std::string& root)
    : text_("<?xml version=\"1.0\" encoding=\"GBK\"?>\n") {
    open(root);
}

void XmlWriter::indent() {
    // Two spaces per open element: the root's tags sit at column 0, its children at 2, and
    // grandchildren at 4.
    text_.append(2 * open_.size(), ' ');
}

void XmlWriter::open(const std::string& name, const Attributes& attributes) {
    indent();
    text_ += "<" + name;
    for (const auto& [key, value] : attributes)
        text_ += " " + key + "=\"" + escaped(value) + "\"";
    text_ += ">\n";
    open_.push_back(name);
}

void XmlWriter::close() {
    if (open_.empty())
        return;
    // The name is copied before pop_back, and indent runs after the pop, so the end tag lines up
    // with its start tag.
    const std::string name = open_.back();
    open_.pop_back();
    indent();
    text_ += "</" + name + ">\n";
}

void XmlWriter::field(const std::string& name, std::string_view text) {
    indent();
    text_ += "<" + name + ">" + escaped(text) + "</" + name + ">\n";
}

std::string XmlWriter::finish() {
    while (!open_.empty())
        close();
    return base::toGbk(text_);
}

std::string XmlWriter::escaped(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    // Apostrophes are left as they are; open writes every attribute value in double quotes.
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

}  // namespace tb::service
