/*
 * Checks that ConfigDocument loads a config file, reads and writes attributes by section or child
 * index, and saves the result back. One test loads the shipped file and checks the settings it
 * must hold. The other tests write their own bytes into a temporary directory. They check that
 * saving keeps element order, untouched values and the GBK encoding, and that damaged or missing
 * files make every later write and save fail. They also check that entities never pull in other
 * files, and that a failed save leaves the file on disk alone while keeping the written value in
 * memory.
 */
#include "core/config/configdocument.h"
#include "base/files.h"
#include "core/config/configkeys.h"

#include <gtest/gtest.h>
#include <QTemporaryDir>

namespace tb::config {
namespace {

// The shipped file is read from the source tree. Tests copy it before loading it, so saving never
// changes it.
std::filesystem::path shippedConfig() {
    return std::filesystem::path(TONEBROOK_SOURCE_DIR) / "dist" / "Config.xml";
}

class ConfigDocumentTest : public ::testing::Test {
protected:
    // Both helpers put the file under the same name in the fixture's temporary directory, which is
    // removed together with the fixture.
    std::filesystem::path copyShipped() {
        const auto path = std::filesystem::path(dir.path().toStdString()) / "Config.xml";
        std::filesystem::copy_file(shippedConfig(), path);
        return path;
    }
    std::filesystem::path write(const std::string& bytes) {
        const auto path = std::filesystem::path(dir.path().toStdString()) / "Config.xml";
        EXPECT_TRUE(base::replaceFile(path, bytes));
        return path;
    }
    QTemporaryDir dir;
};

// read takes a section, given as a named constant or a child index, and an attribute name. The
// loop checks that every scheme listed in Lrcstyle has its own comma-separated entry. The table
// lists, by child index, attributes that must exist.
TEST_F(ConfigDocumentTest, ShippedFileHoldsEverySetting) {
    ConfigDocument doc;
    ASSERT_TRUE(doc.load(copyShipped()));
    EXPECT_EQ(doc.read(General, "Skin"), QString("月神传说"));
    EXPECT_EQ(doc.read(Keys, "Boss_key"), QString("Ctrl+M"));
    EXPECT_FALSE(doc.read(General, "Version").isEmpty());
    EXPECT_TRUE(doc.read(General, "SiteBase").startsWith("http://127.0.0.1:"));
    const QStringList schemes = doc.read(LyricStyles, "Lrcstyle").split(',');
    ASSERT_GE(schemes.size(), 3);
    for (const QString& s : schemes)
        EXPECT_TRUE(doc.read(LyricStyles, s).contains(',')) << s.toStdString();
    EXPECT_EQ(doc.read(SkinColours, "月神传说"), QString("$00BCB6AB,$00C47F46"));
    const char* attributes[][2] = {
        {"0", "N"},       {"1", "Rec"},        {"1", "Name"},  {"1", "Pwd"},    {"2", "ProxyEnable"},
        {"2", "ProxyIp"}, {"2", "ProxyPort"},  {"3", "Style"}, {"3", "Normal"}, {"3", "Current"},
        {"4", "Index"},   {"5", "Mydownload"}, {"6", "Loop"}};
    for (const auto& [child, name] : attributes)
        EXPECT_TRUE(doc.has(QString(child).toInt(), name)) << child << " " << name;
}

// The file has ten children, z at index 0 through q at index 9, with one GBK attribute on x. After
// two writes and a save, the bytes must keep the GBK declaration, store the new name as GBK and
// keep the children in their order. Values that were not written must survive a reload.
TEST_F(ConfigDocumentTest, SaveKeepsOrderUntouchedValuesAndEncoding) {
    const auto path = write(
        "<?xml version=\"1.0\" encoding=\"GBK\"?>\r\n<c><z a=\"1\" b=\"2\"/><y/><x "
        "Skin=\"\xd4\xc2\"/><w/><v/><u/>"
        "<t/><s/><r/><q last=\"9\"/></c>\r\n");
    ConfigDocument doc;
    ASSERT_TRUE(doc.load(path));
    EXPECT_EQ(doc.read(2, "Skin"), QString("月"));
    ASSERT_TRUE(doc.write(1, "Name", "张三"));
    ASSERT_TRUE(doc.write(0, "b", "two"));
    ASSERT_TRUE(doc.save());

    const std::string bytes = base::readFile(path).value();
    EXPECT_NE(bytes.find("encoding=\"GBK\""), std::string::npos);
    EXPECT_NE(bytes.find("\xd5\xc5\xc8\xfd"), std::string::npos) << "张三 in GBK";
    EXPECT_LT(bytes.find("<z"), bytes.find("<y"));
    EXPECT_LT(bytes.find("<y"), bytes.find("<q"));

    ConfigDocument again;
    ASSERT_TRUE(again.load(path));
    EXPECT_EQ(again.read(0, "a"), QString("1"));
    EXPECT_EQ(again.read(0, "b"), QString("two"));
    EXPECT_EQ(again.read(1, "Name"), QString("张三"));
    EXPECT_EQ(again.read(2, "Skin"), QString("月"));
    EXPECT_EQ(again.read(9, "last"), QString("9"));
    EXPECT_EQ(again.names(0), (QStringList{"a", "b"}));
}

// A file with nine children fails to load just as an unclosed element or an empty file does. After
// a failed load, write and save both fail instead of acting on an empty document.
TEST_F(ConfigDocumentTest, DamagedFilesDoNotLoad) {
    const std::string nine = "<?xml version=\"1.0\"?><c><a/><a/><a/><a/><a/><a/><a/><a/><a/></c>";
    const std::string broken = "<?xml version=\"1.0\"?><c><a/><a/><a/><a/><a/><a/><a/><a/><a/><a></c>";
    for (const auto& bytes : {nine, broken, std::string()}) {
        ConfigDocument doc;
        EXPECT_FALSE(doc.load(write(bytes))) << bytes;
        EXPECT_FALSE(doc.write(0, "x", "y"));
        EXPECT_FALSE(doc.save());
    }
    ConfigDocument missing;
    EXPECT_FALSE(missing.load(std::filesystem::path(dir.path().toStdString()) / "none.xml"));
}

// Loading may succeed or fail. Either way, an external entity must not bring the other file's
// contents into a value.
TEST_F(ConfigDocumentTest, EntitiesNeverReadOtherFiles) {
    const auto secret = std::filesystem::path(dir.path().toStdString()) / "secret.txt";
    ASSERT_TRUE(base::replaceFile(secret, "TOPSECRET"));
    const auto path =
        write("<?xml version=\"1.0\"?><!DOCTYPE c [<!ENTITY x SYSTEM \"file://" + secret.string() +
              "\">]><c><a Name=\"&x;\"/><a/><a/><a/><a/><a/><a/><a/><a/><a/></c>");
    ConfigDocument doc;
    if (doc.load(path))
        EXPECT_FALSE(doc.read(0, "Name").contains("TOPSECRET"));
}

TEST_F(ConfigDocumentTest, FailedSaveKeepsOldFileAndMemory) {
    const auto path = copyShipped();
    ConfigDocument doc;
    ASSERT_TRUE(doc.load(path));
    const std::string before = base::readFile(path).value();
    // Swap the file for a non-empty directory: the rename over it must fail.
    std::filesystem::rename(path, path.string() + ".keep");
    std::filesystem::create_directory(path);
    ASSERT_TRUE(base::replaceFile(path / "inside", "x"));
    ASSERT_TRUE(doc.write(6, "Loop", "9"));
    // The value written before the failed save still reads back, because memory is not rolled
    // back. The renamed original keeps its old bytes.
    EXPECT_FALSE(doc.save());
    EXPECT_EQ(doc.read(6, "Loop"), QString("9"));
    EXPECT_EQ(base::readFile(path.string() + ".keep").value(), before);
}

}  // namespace
}  // namespace tb::config
