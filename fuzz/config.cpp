// Config.xml loaded, one value set, saved and loaded again. The first byte picks the
// child to write to, the second how many bytes at the end of the input are the value;
// the bytes between are the file. A save that reports success must load again with
// every value as it was in memory; a save that fails must leave the old file whole.

#include "base/xmldocument.h"
#include "core/config/configdocument.h"
#include "fuzz/fuzzsupport.h"

#include <QStringList>

#include <map>
#include <utility>

using namespace tb;

namespace {

using Values = std::map<std::pair<int, QString>, QString>;

Values valuesOf(const config::ConfigDocument& doc, int children) {
    Values values;
    for (int child = 0; child < children; ++child) {
        for (const QString& name : doc.names(child))
            values[{child, name}] = doc.read(child, name);
    }
    return values;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2)
        return 0;
    const int target = data[0] % 12;
    const size_t valueLength = std::min<size_t>(data[1], size - 2);
    const std::string_view file = fuzz::bytesOf(data + 2, size - 2 - valueLength);
    const std::string_view valueBytes = fuzz::bytesOf(data + size - valueLength, valueLength);

    const auto path = fuzz::scratchFolder() / "Config.xml";
    fuzz::writeBytes(path, file);
    config::ConfigDocument doc;
    if (!doc.load(path))
        return 0;
    const int children = base::XmlDocument::parse(file)->childCount();

    // Nothing read is longer than the file: no entity is expanded.
    Values expected = valuesOf(doc, children);
    for (const auto& [key, value] : expected)
        fuzz::check(value.size() <= static_cast<qsizetype>(file.size()),
                    "a value is no longer than the file");

    // libxml2 takes a value up to its first NUL; the document stores what it took.
    QString value = QString::fromUtf8(valueBytes.data(), static_cast<qsizetype>(valueBytes.size()));
    value.truncate(value.indexOf(QChar(0)) < 0 ? value.size() : value.indexOf(QChar(0)));
    if (doc.write(target, QStringLiteral("Fuzz"), value))
        expected[{target, QStringLiteral("Fuzz")}] = value;
    fuzz::check(valuesOf(doc, children) == expected, "the document holds what was written");

    if (!doc.save()) {
        fuzz::check(fuzz::readBytes(path) == file, "a failed save leaves the old file whole");
        return 0;
    }
    config::ConfigDocument again;
    fuzz::check(again.load(path), "a saved Config.xml loads again");
    fuzz::check(valuesOf(again, children) == expected, "a saved Config.xml reads back the same values");
    return 0;
}
