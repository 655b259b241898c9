#include "base/xmldocument.h"

#include "base/files.h"
#include "base/gbk.h"
#include "base/text.h"

#include <climits>
#include <mutex>

#include <libxml/SAX2.h>
#include <libxml/entities.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>
#include <libxml/xmlsave.h>

namespace tb::base {

namespace {

void ignoreGenericError(void*, const char*, ...) {}
void ignoreStructuredError(void*, xmlErrorPtr) {}

// The document this thread is parsing now.
thread_local xmlParserCtxtPtr documentParser = nullptr;

// A fatal error already decides that the document is refused; parsing on to the end would
// only report more, and a hostile document can hold a great many. Only the document's own
// parser is stopped: libxml2 reads an entity's text with a parser of its own, and stopping
// that one would hide the error from the document's.
void stopAtFatalError(void* context, xmlErrorPtr error) {
    if (error != nullptr && error->level == XML_ERR_FATAL && context != nullptr && context == documentParser)
        xmlStopParser(documentParser);
}

// No document may pull in anything from outside, whatever the options say.
xmlParserInputPtr refuseExternalEntity(const char*, const char*, xmlParserCtxtPtr) {
    return nullptr;
}

// No file or answer of this program declares entities; a document that does is read, but
// a parameter entity is never declared. libxml2 expands each reference to one anew inside
// the DOCTYPE, so a few kilobytes referencing a large one cost minutes of parsing. Its
// references then name nothing and the document fails to parse.
void declareGeneralEntityOnly(void* ctx, const xmlChar* name, int type, const xmlChar* publicId,
                              const xmlChar* systemId, xmlChar* content) {
    if (type == XML_INTERNAL_PARAMETER_ENTITY || type == XML_EXTERNAL_PARAMETER_ENTITY)
        return;
    xmlSAX2EntityDecl(ctx, name, type, publicId, systemId, content);
}

// libxml2 reports to stderr by default; its handlers are per thread, so every entry
// point sets them for the thread it runs on.
void prepareLibxml() {
    static std::once_flag once;
    std::call_once(once, [] {
        xmlInitParser();
        xmlSetExternalEntityLoader(refuseExternalEntity);
    });
    xmlSetGenericErrorFunc(nullptr, ignoreGenericError);
    xmlSetStructuredErrorFunc(nullptr, ignoreStructuredError);
}

bool isXmlBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The encoding named in the XML declaration at the start of `bytes`, as written there.
std::optional<std::string> declaredEncoding(std::string_view bytes) {
    if (bytes.starts_with("\xEF\xBB\xBF"))
        return std::nullopt;  // a byte order mark fixes UTF-8 whatever the declaration says
    if (!bytes.starts_with("<?xml") || bytes.size() < 6 || !isXmlBlank(bytes[5]))
        return std::nullopt;
    const size_t end = bytes.find("?>");
    if (end == std::string_view::npos)
        return std::nullopt;
    std::string_view decl = bytes.substr(5, end - 5);
    const size_t key = decl.find("encoding");
    if (key == std::string_view::npos)
        return std::nullopt;
    decl.remove_prefix(key + 8);
    while (!decl.empty() && isXmlBlank(decl.front()))
        decl.remove_prefix(1);
    if (decl.empty() || decl.front() != '=')
        return std::nullopt;
    decl.remove_prefix(1);
    while (!decl.empty() && isXmlBlank(decl.front()))
        decl.remove_prefix(1);
    if (decl.empty() || (decl.front() != '"' && decl.front() != '\''))
        return std::nullopt;
    const char quote = decl.front();
    decl.remove_prefix(1);
    const size_t close = decl.find(quote);
    if (close == std::string_view::npos || close == 0)
        return std::nullopt;
    return std::string(decl.substr(0, close));
}

// Names under which the service and older files declare GBK; all read and written as GB18030.
// Compared on letters and digits only: "GB-2312", "gb_2312" and "GB.K" name the same
// thing to a reader, and a spelling that escaped this list once went to another writer.
bool isGbkFamily(std::string_view encoding) {
    std::string key;
    for (const char c : encoding) {
        if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))
            key += c;
    }
    for (std::string_view name : {"GBK", "GB2312", "GB231280", "GB18030", "CP936", "MS936", "WINDOWS936",
                                  "XGBK", "EUCCN", "CSGB2312"}) {
        if (equalsIgnoreCase(key, name))
            return true;
    }
    return false;
}

bool isUtf8(std::string_view encoding) {
    return equalsIgnoreCase(encoding, "UTF-8") || equalsIgnoreCase(encoding, "UTF8");
}

std::string qualifiedName(const xmlAttr* attr) {
    std::string name;
    if (attr->ns != nullptr && attr->ns->prefix != nullptr) {
        name = reinterpret_cast<const char*>(attr->ns->prefix);
        name += ':';
    }
    name += reinterpret_cast<const char*>(attr->name);
    return name;
}

const xmlChar* xmlText(std::string_view text) {
    return reinterpret_cast<const xmlChar*>(text.data());
}

}  // namespace

struct XmlDocument::Impl {
    // The parsed tree; null for a default-constructed document.
    xmlDocPtr doc = nullptr;
    // The encoding text of the declaration, exactly as the document wrote it.
    std::optional<std::string> declared;

    ~Impl() {
        if (doc != nullptr)
            xmlFreeDoc(doc);
    }

    xmlNodePtr child(int index) const {
        if (doc == nullptr || index < 0)
            return nullptr;
        const xmlNode* root = xmlDocGetRootElement(doc);
        if (root == nullptr)
            return nullptr;
        for (xmlNodePtr n = root->children; n != nullptr; n = n->next) {
            if (n->type == XML_ELEMENT_NODE && index-- == 0)
                return n;
        }
        return nullptr;
    }

    static xmlAttrPtr findAttribute(xmlNodePtr node, std::string_view name) {
        for (xmlAttrPtr a = node->properties; a != nullptr; a = a->next) {
            if (qualifiedName(a) == name)
                return a;
        }
        return nullptr;
    }

    // The tree without declaration, as UTF-8 text.
    std::string bodyUtf8() const {
        std::string out;
        xmlBufferPtr buffer = xmlBufferCreate();
        if (buffer == nullptr)
            return out;
        if (xmlSaveCtxtPtr save = xmlSaveToBuffer(buffer, "UTF-8", XML_SAVE_NO_DECL)) {
            xmlSaveDoc(save, doc);
            xmlSaveClose(save);
            out.assign(reinterpret_cast<const char*>(xmlBufferContent(buffer)),
                       static_cast<size_t>(xmlBufferLength(buffer)));
        }
        xmlBufferFree(buffer);
        return out;
    }

    // The declaration naming `encoding`; none named when it is empty.
    std::string declaration(std::string_view encoding) const {
        std::string decl = "<?xml version=\"";
        decl += doc->version != nullptr ? reinterpret_cast<const char*>(doc->version) : "1.0";
        decl += '"';
        if (!encoding.empty()) {
            decl += " encoding=\"";
            decl += encoding;
            decl += '"';
        }
        if (doc->standalone == 1)
            decl += " standalone=\"yes\"";
        else if (doc->standalone == 0)
            decl += " standalone=\"no\"";
        decl += "?>\n";
        return decl;
    }
};

XmlDocument::XmlDocument()
    : d(std::make_unique<Impl>()) {}
XmlDocument::~XmlDocument() = default;
XmlDocument::XmlDocument(XmlDocument&&) noexcept = default;
XmlDocument& XmlDocument::operator=(XmlDocument&&) noexcept = default;

std::optional<XmlDocument> XmlDocument::parse(std::string_view bytes) {
    prepareLibxml();
    // NOENT, DTDLOAD and DTDATTR stay off: with any of them libxml2 reads files named in
    // a DOCTYPE. Blank text is kept so an unchanged document saves as it was read.
    int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
    std::optional<std::string> declared = declaredEncoding(bytes);
    std::string converted;
    const char* encoding = nullptr;
    if (declared && isGbkFamily(*declared)) {
        // Decoded here rather than by libxml2: a byte that forms no character becomes
        // U+FFFD instead of failing the whole page.
        converted = fromGbk(bytes);
        bytes = converted;
        encoding = "UTF-8";
        options |= XML_PARSE_IGNORE_ENC;
    }
    if (bytes.size() > static_cast<size_t>(INT_MAX))
        return std::nullopt;

    xmlParserCtxtPtr ctxt = xmlNewParserCtxt();
    if (ctxt == nullptr)
        return std::nullopt;
    if (ctxt->sax != nullptr) {
        ctxt->sax->serror = stopAtFatalError;
        ctxt->sax->entityDecl = declareGeneralEntityOnly;
    }
    documentParser = ctxt;
    xmlDocPtr doc =
        xmlCtxtReadMemory(ctxt, bytes.data(), static_cast<int>(bytes.size()), nullptr, encoding, options);
    documentParser = nullptr;
    xmlFreeParserCtxt(ctxt);
    if (doc == nullptr)
        return std::nullopt;
    if (xmlDocGetRootElement(doc) == nullptr) {
        xmlFreeDoc(doc);
        return std::nullopt;
    }
    XmlDocument result;
    result.d->doc = doc;
    result.d->declared = std::move(declared);
    return result;
}

std::optional<XmlDocument> XmlDocument::load(const std::filesystem::path& path) {
    const auto bytes = readFile(path);
    if (!bytes)
        return std::nullopt;
    return parse(*bytes);
}

XmlElement XmlDocument::root() const {
    if (!d || d->doc == nullptr)
        return {};
    return XmlElement(xmlDocGetRootElement(d->doc));
}

int XmlDocument::childCount() const {
    if (!d || d->doc == nullptr)
        return 0;
    const xmlNode* root = xmlDocGetRootElement(d->doc);
    int count = 0;
    for (const xmlNode* n = root != nullptr ? root->children : nullptr; n != nullptr; n = n->next) {
        if (n->type == XML_ELEMENT_NODE)
            ++count;
    }
    return count;
}

std::optional<std::string> XmlDocument::attribute(int child, std::string_view name) const {
    if (!d)
        return std::nullopt;
    xmlNodePtr node = d->child(child);
    if (node == nullptr)
        return std::nullopt;
    // Read as the element view reads it: a declared entity is never expanded.
    return XmlElement(node).attribute(name);
}

bool XmlDocument::setAttribute(int child, std::string_view name, std::string_view value) {
    if (!d)
        return false;
    prepareLibxml();
    xmlNodePtr node = d->child(child);
    if (node == nullptr)
        return false;
    const std::string nameText(name);
    if (nameText.empty() || nameText.size() != name.size() || xmlValidateName(xmlText(nameText), 0) != 0)
        return false;
    // libxml2 takes the value as a C string: it ends at the first NUL.
    const std::string valueText(value.substr(0, value.find('\0')));
    if (xmlAttrPtr attr = Impl::findAttribute(node, name))
        return xmlSetNsProp(node, attr->ns, attr->name, xmlText(valueText)) != nullptr;
    // Appended after the existing attributes, which keep their order. The value is stored
    // as text: "&" in it is a character, not the start of an entity reference.
    return xmlNewProp(node, xmlText(nameText), xmlText(valueText)) != nullptr;
}

std::vector<std::string> XmlDocument::attributeNames(int child) const {
    std::vector<std::string> names;
    if (!d)
        return names;
    xmlNodePtr node = d->child(child);
    for (xmlAttrPtr a = node != nullptr ? node->properties : nullptr; a != nullptr; a = a->next)
        names.push_back(qualifiedName(a));
    return names;
}

std::string XmlDocument::encoding() const {
    return d && d->declared ? *d->declared : std::string("UTF-8");
}

std::string XmlDocument::serialize() const {
    if (!d || d->doc == nullptr)
        return {};
    prepareLibxml();
    if (!d->declared || isUtf8(*d->declared))
        return d->declaration(d->declared.value_or("")) + d->bodyUtf8();
    if (isGbkFamily(*d->declared))
        return toGbk(d->declaration(*d->declared) + d->bodyUtf8());
    // Another encoding libxml2 knows: its writer is used only when what it wrote reads back
    // as this document. For a character outside that charset it can write an attribute
    // without its closing quote; the document then goes out as GB18030 and says so.
    xmlChar* memory = nullptr;
    int size = 0;
    xmlDocDumpMemoryEnc(d->doc, &memory, &size, d->declared->c_str());
    std::string out = memory != nullptr
                          ? std::string(reinterpret_cast<const char*>(memory), static_cast<size_t>(size))
                          : std::string();
    xmlFree(memory);
    if (readsBackAsThis(out))
        return out;
    return toGbk(d->declaration("GB18030") + d->bodyUtf8());
}

bool XmlDocument::readsBackAsThis(std::string_view bytes) const {
    const auto again = parse(bytes);
    return again && again->d->bodyUtf8() == d->bodyUtf8();
}

bool XmlDocument::save(const std::filesystem::path& path) const {
    if (!d || d->doc == nullptr)
        return false;
    // A file that would not load again, or load as something else, would lose every
    // setting at the next start: the old file is better.
    const std::string bytes = serialize();
    if (!readsBackAsThis(bytes))
        return false;
    return replaceFile(path, bytes);
}

}  // namespace tb::base
