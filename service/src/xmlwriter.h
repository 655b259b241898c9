#pragma once
// The scripts' XML answers: written from UTF-8 text, handed out as GBK bytes under a
// declaration that names GBK. One element a line, indented by depth, for people reading them.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tb::service {

class XmlWriter {
public:
    using Attributes = std::vector<std::pair<std::string, std::string>>;

    // Starts a document whose document element is `root`.
    explicit XmlWriter(const std::string& root);

    // Opens a child of the innermost open element, its attributes in the order given.
    void open(const std::string& name, const Attributes& attributes = {});

    // Closes the innermost open element.
    void close();

    // A child of the innermost open element holding only `text`.
    void field(const std::string& name, std::string_view text);

    // Closes every element still open and gives the document as GBK bytes.
    std::string finish();

    // `text` with & < > and " written as entities.
    static std::string escaped(std::string_view text);

private:
    void indent();

    std::string text_;               // the document so far, UTF-8
    std::vector<std::string> open_;  // names of the open elements, outermost first
};

}  // namespace tb::service
