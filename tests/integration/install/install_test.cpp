// Installing like a Linux program: the files in the freedesktop places, and the data folder
// an installed (or read-only) copy writes into instead of its own.

#include "core/shell/programfolders.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace tb::shell {
namespace {

// Every file and link under `root`, relative to it, sorted.
QStringList listing(const QString& root) {
    QStringList out;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        out << QDir(root).relativeFilePath(it.next());
    out.sort();
    return out;
}

struct ToolRun {
    int exitCode = -1;
    QString output;  // stdout and stderr together
};

// Runs a real tool to its end; a tool that is missing fails with its name in the output.
ToolRun runTool(const QString& program, const QStringList& arguments) {
    QProcess tool;
    tool.setProcessChannelMode(QProcess::MergedChannels);
    tool.start(program, arguments);
    if (!tool.waitForStarted())
        return {-1, program + ": " + tool.errorString()};
    tool.waitForFinished(60000);
    return {tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1,
            QString::fromUtf8(tool.readAll())};
}

// The text of a gzipped file, through the real gzip; empty when it is no whole gzip file.
QString gunzipped(const QString& path) {
    const ToolRun run = runTool("gzip", {"-d", "-c", path});
    return run.exitCode == 0 ? run.output : QString();
}

// Takes the write bits off everything under `root`, as a system prefix has them.
void makeReadOnly(const QString& root) {
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::NoSymLinks,
                    QDirIterator::Subdirectories);
    QStringList all{root};
    while (it.hasNext())
        all << it.next();
    for (const QString& path : all) {
        const QFileInfo info(path);
        ::chmod(QFile::encodeName(path).constData(), info.isDir() || info.isExecutable() ? 0555 : 0444);
    }
}

class InstallTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        prefix = new QTemporaryDir;
        QProcess install;
        install.start(CMAKE_COMMAND, {"--install", TONEBROOK_BINARY_DIR, "--prefix", prefix->path()});
        ASSERT_TRUE(install.waitForFinished(120000));
        ASSERT_EQ(install.exitCode(), 0) << install.readAllStandardError().toStdString();
        makeReadOnly(prefix->path());
    }
    static void TearDownTestSuite() {
        // Writable again, so the folder can go.
        QDirIterator it(prefix->path(), QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks,
                        QDirIterator::Subdirectories);
        ::chmod(QFile::encodeName(prefix->path()).constData(), 0755);
        while (it.hasNext())
            ::chmod(QFile::encodeName(it.next()).constData(), 0755);
        delete prefix;
        prefix = nullptr;
    }
    QString installed(const QString& path) const { return prefix->filePath(path); }

    static QTemporaryDir* prefix;  // the installation, read-only once made
    QTemporaryDir home;            // the user's home, data and runtime folders
};

QTemporaryDir* InstallTest::prefix = nullptr;

TEST_F(InstallTest, FilesLieInTheFreedesktopPlaces) {
    // The command is lower case, as every Linux program's is; only the portable folder keeps
    // the build's name.
    const QFileInfo program(installed("bin/tonebrook"));
    EXPECT_TRUE(program.isFile() && program.isExecutable());
    EXPECT_FALSE(QFileInfo::exists(installed("bin/Tonebrook")));
    EXPECT_FALSE(QFileInfo::exists(installed("bin/update")));
    for (const char* shipped :
         {"Config.xml", "alert.wav", "download.wav", "succeed.wav", "load_top.vsh", "skins/月神传说.skn"})
        EXPECT_TRUE(
            QFileInfo(installed(QStringLiteral("share/tonebrook/") + QString::fromUtf8(shipped))).isFile())
            << shipped;
    EXPECT_FALSE(QFileInfo::exists(installed("share/tonebrook/CMakeLists.txt")));
    EXPECT_TRUE(QFileInfo(installed("share/icons/hicolor/256x256/apps/tonebrook.png")).isFile());

    QFile entry(installed("share/applications/tonebrook.desktop"));
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(entry.readAll()).split(u'\n');
    for (const char* line : {"[Desktop Entry]", "Type=Application", "Name=Lyrafon", "Exec=tonebrook",
                             "TryExec=tonebrook", "Icon=tonebrook"})
        EXPECT_TRUE(lines.contains(QString::fromUtf8(line))) << line;
}

// What a software centre and the menu read, checked by the tools the desktops use. The
// component id is the menu entry's name (see the README on the one overridden tag).
TEST_F(InstallTest, TheMenuEntryAndTheSoftwareCentreEntryValidate) {
    const QString desktop = installed("share/applications/tonebrook.desktop");
    const QString metainfo = installed("share/metainfo/tonebrook.metainfo.xml");
    ASSERT_TRUE(QFileInfo(metainfo).isFile());

    const ToolRun entry = runTool("desktop-file-validate", {desktop});
    EXPECT_EQ(entry.exitCode, 0) << entry.output.toStdString();
    EXPECT_EQ(entry.output.trimmed(), QString()) << entry.output.toStdString();

    const ToolRun centre = runTool(
        "appstreamcli", {"validate", "--no-net", "--override=cid-desktopapp-is-not-rdns=info", metainfo});
    EXPECT_EQ(centre.exitCode, 0) << centre.output.toStdString();

    QFile file(metainfo);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString xml = QString::fromUtf8(file.readAll());
    for (const char* part :
         {"<id>tonebrook</id>", "<launchable type=\"desktop-id\">tonebrook.desktop</launchable>",
          "<summary xml:lang=\"zh_CN\">", "<p xml:lang=\"zh_CN\">", "<screenshot type=\"default\">",
          "<content_rating type=\"oars-1.1\"", "<binary>tonebrook</binary>"})
        EXPECT_TRUE(xml.contains(QString::fromUtf8(part))) << part;
    // The screenshot's address names the picture's place in the repository, so publishing the
    // repository's files publishes it.
    const QRegularExpressionMatch image =
        QRegularExpression(QStringLiteral("<image>https://[^<]+/(packaging/[^<]+)</image>")).match(xml);
    ASSERT_TRUE(image.hasMatch()) << xml.toStdString();
    EXPECT_TRUE(QFileInfo(QStringLiteral(TONEBROOK_SOURCE_DIR "/") + image.captured(1)).isFile())
        << image.captured(1).toStdString();
}

// The documents a Debian package carries: copyright, changelog and the manual page.
TEST_F(InstallTest, TheDebianDocumentsAreInPlace) {
    QFile copyright(installed("share/doc/tonebrook/copyright"));
    ASSERT_TRUE(copyright.open(QIODevice::ReadOnly));
    const QString terms = QString::fromUtf8(copyright.readAll());
    EXPECT_TRUE(
        terms.startsWith("Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/"));
    for (const char* files : {"Files: *", "dist/*", "src/app/resources/*", "service/data/melodies/*"})
        EXPECT_TRUE(terms.contains(QString::fromUtf8(files))) << files;

    const QString changelog = gunzipped(installed("share/doc/tonebrook/changelog.Debian.gz"));
    EXPECT_TRUE(changelog.startsWith("tonebrook (")) << changelog.toStdString();
    EXPECT_TRUE(changelog.contains(" -- Tonebrook developers <dev@tonebrook.invalid>  "))
        << changelog.toStdString();

    const QString page = gunzipped(installed("share/man/man1/tonebrook.1.gz"));
    EXPECT_TRUE(page.startsWith(".TH TONEBROOK 1")) << page.left(200).toStdString();
    for (const char* topic :
         {".SH NAME\ntonebrook \\-", ".SH FILES", ".SH ENVIRONMENT", ".SH THE DEMO SERVICE", "XDG_DATA_HOME"})
        EXPECT_TRUE(page.contains(QString::fromUtf8(topic))) << topic;
    EXPECT_FALSE(QFileInfo::exists(installed("share/man/man1/Tonebrook.1.gz")));
}

// The demo service's package carries its own documents, and its catalogue lies in share/.
TEST_F(InstallTest, TheDemoServiceHasItsOwnDocumentsAndCatalogue) {
    const QFileInfo program(installed("bin/tonebrook-demo-service"));
    EXPECT_TRUE(program.isFile() && program.isExecutable());
    for (const char* data : {"songs.tsv", "singers.tsv", "accounts.tsv", "radio.tsv", "melodies/molihua.txt"})
        EXPECT_TRUE(QFileInfo(installed(QStringLiteral("share/tonebrook-demo-service/") + data)).isFile())
            << data;

    QFile copyright(installed("share/doc/tonebrook-demo-service/copyright"));
    ASSERT_TRUE(copyright.open(QIODevice::ReadOnly));
    const QString terms = QString::fromUtf8(copyright.readAll());
    EXPECT_TRUE(
        terms.startsWith("Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/"));
    EXPECT_TRUE(terms.contains("Files: service/data/melodies/*"));
    EXPECT_TRUE(gunzipped(installed("share/doc/tonebrook-demo-service/changelog.Debian.gz"))
                    .startsWith("tonebrook-demo-service ("));
    const QString page = gunzipped(installed("share/man/man1/tonebrook-demo-service.1.gz"));
    EXPECT_TRUE(page.startsWith(".TH TONEBROOK-DEMO-SERVICE 1")) << page.left(200).toStdString();
    EXPECT_TRUE(page.contains("demo123"));
}

// Started from the read-only prefix with no --data, it serves the installed catalogue, not
// the source tree's, and writes nothing.
TEST_F(InstallTest, TheInstalledDemoServiceServesItsInstalledCatalogue) {
    const QStringList before = listing(prefix->path());
    QProcess service;
    service.setWorkingDirectory(home.path());
    service.start(installed("bin/tonebrook-demo-service"), {"--port", "0"});
    ASSERT_TRUE(service.waitForStarted());
    // The help speaks of the installed command and names the folder it reads.
    const ToolRun help = runTool(installed("bin/tonebrook-demo-service"), {"--help"});
    EXPECT_TRUE(help.output.startsWith("usage: tonebrook-demo-service ")) << help.output.toStdString();
    EXPECT_TRUE(help.output.contains(installed("share/tonebrook-demo-service"))) << help.output.toStdString();

    QByteArray out;
    QDeadlineTimer deadline(20000);
    while (!out.contains('\n') && service.state() == QProcess::Running && !deadline.hasExpired()) {
        service.waitForReadyRead(100);
        out += service.readAllStandardOutput();
    }
    const QRegularExpressionMatch listening =
        QRegularExpression(QStringLiteral("listening on http://127.0.0.1:(\\d+)/"))
            .match(QString::fromUtf8(out));
    ASSERT_TRUE(listening.hasMatch()) << out.toStdString() << service.readAllStandardError().toStdString();

    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, listening.captured(1).toUShort());
    ASSERT_TRUE(socket.waitForConnected(5000));
    socket.write("GET /tonebrook3.0/ping HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n");
    QByteArray answer;
    while (socket.waitForReadyRead(5000))
        answer += socket.readAll();
    EXPECT_TRUE(answer.startsWith("HTTP/1.1 200")) << answer.toStdString();
    EXPECT_TRUE(answer.endsWith("pong")) << answer.toStdString();

    service.terminate();
    EXPECT_TRUE(service.waitForFinished(10000));
    EXPECT_EQ(service.exitCode(), 0) << service.readAllStandardError().toStdString();
    EXPECT_EQ(listing(prefix->path()), before);
    EXPECT_EQ(listing(home.path()), QStringList());
}

TEST_F(InstallTest, TheInstalledCopyKeepsTheUsersFilesInTheDataFolder) {
    const QString dataHome = home.filePath("data");
    const ProgramFolders folders = decideFolders(installed("bin"), dataHome, canWriteIn);
    EXPECT_EQ(folders.shipped, installed("share/tonebrook/"));
    EXPECT_EQ(folders.data, dataHome + "/tonebrook/");
    EXPECT_FALSE(folders.portable());

    ASSERT_TRUE(prepareDataFolder(folders));
    const QString config = folders.data + "Config.xml";
    // A file of the user's own, which the program can save into.
    EXPECT_FALSE(QFileInfo(config).isSymLink());
    EXPECT_TRUE(QFileInfo(config).isWritable());
    // Nobody else reads the user's settings, lists or downloads.
    EXPECT_EQ(QFileInfo(config).permissions() & 0x0077, 0);
    EXPECT_EQ(QFileInfo(folders.data).permissions() & 0x0077, 0);
    QFile shipped(installed("share/tonebrook/Config.xml")), copy(config);
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly) && copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), shipped.readAll());
    copy.close();
    // The read-only shipped files are reached through the data folder.
    EXPECT_TRUE(QFileInfo(folders.data + "skins/月神传说.skn").isFile());
    EXPECT_TRUE(QFileInfo(folders.data + "alert.wav").isFile());
    EXPECT_TRUE(QFileInfo(folders.data + "load_top.vsh").isFile());

    // A later start keeps the user's settings.
    ASSERT_TRUE(copy.open(QIODevice::WriteOnly | QIODevice::Truncate));
    copy.write("<mine/>");
    copy.close();
    ASSERT_TRUE(prepareDataFolder(folders));
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), "<mine/>");
}

TEST_F(InstallTest, TheInstalledClientStartsFromItsReadOnlyPrefix) {
    const QStringList before = listing(prefix->path());
    ASSERT_TRUE(QDir(home.path()).mkpath("runtime"));
    ::chmod(QFile::encodeName(home.filePath("runtime")).constData(), 0700);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", home.path());
    env.insert("XDG_DATA_HOME", home.filePath("data"));
    env.insert("XDG_CONFIG_HOME", home.filePath("config"));
    env.insert("XDG_RUNTIME_DIR", home.filePath("runtime"));
    env.insert("QT_QPA_PLATFORM", "offscreen");
    // No desktop bus: the client must not join the one this test may run under.
    env.insert("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + home.filePath("no-bus"));
    QProcess client;
    client.setProcessEnvironment(env);
    client.start(installed("bin/tonebrook"), {});
    ASSERT_TRUE(client.waitForStarted());
    const QString config = home.filePath("data/tonebrook/Config.xml");
    QDeadlineTimer deadline(30000);
    while (!QFileInfo::exists(config) && client.state() == QProcess::Running && !deadline.hasExpired())
        QThread::msleep(50);
    EXPECT_TRUE(QFileInfo::exists(config));
    // Its windows are made, which takes a Config.xml it could read: the line about the
    // missing bus comes last in the making.
    QByteArray errors;
    while (!errors.contains("MPRIS") && client.state() == QProcess::Running && !deadline.hasExpired()) {
        client.waitForReadyRead(100);
        errors += client.readAllStandardError();
    }
    EXPECT_TRUE(errors.contains("no D-Bus session bus")) << errors.toStdString();
    // It waits at its login dialog, as a client started from its menu entry does.
    EXPECT_EQ(client.state(), QProcess::Running) << errors.toStdString();
    client.terminate();
    if (!client.waitForFinished(10000)) {
        client.kill();
        client.waitForFinished(10000);
    }
    EXPECT_EQ(listing(prefix->path()), before);
}

// The rules on plain folders: where Config.xml lies and whether the folder takes writes.
TEST(ProgramFolders, PortableCopiesWriteBesideThemselvesWhenTheyMay) {
    QTemporaryDir top;
    const QString portable = top.filePath("AppDir");
    ASSERT_TRUE(QDir().mkpath(portable + "/skins"));
    ASSERT_TRUE(QDir().mkpath(portable + "/Mls"));
    for (const char* name : {"Config.xml", "alert.wav", "download.list"}) {
        QFile file(portable + "/" + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("x");
    }
    const QString dataHome = top.filePath("data");

    const ProgramFolders writable = decideFolders(portable, dataHome, [](const QString&) { return true; });
    EXPECT_EQ(writable.data, portable + "/");
    EXPECT_TRUE(writable.portable());
    EXPECT_TRUE(prepareDataFolder(writable));
    EXPECT_FALSE(QFileInfo::exists(dataHome));

    const ProgramFolders locked = decideFolders(portable, dataHome, [](const QString&) { return false; });
    EXPECT_EQ(locked.shipped, portable + "/");
    EXPECT_EQ(locked.data, dataHome + "/tonebrook/");
    ASSERT_TRUE(prepareDataFolder(locked));
    EXPECT_TRUE(QFileInfo(locked.data + "skins").isDir());
    EXPECT_TRUE(QFileInfo(locked.data + "alert.wav").isSymLink());
    // What the program writes starts afresh in the data folder, never linked to the locked copy.
    EXPECT_FALSE(QFileInfo(locked.data + "Mls").exists());
    EXPECT_FALSE(QFileInfo(locked.data + "download.list").exists());

    // The probe really writes: a folder that does not exist takes nothing.
    EXPECT_TRUE(canWriteIn(portable));
    EXPECT_FALSE(canWriteIn(top.filePath("missing")));
    EXPECT_EQ(listing(portable), (QStringList{"Config.xml", "Mls", "alert.wav", "download.list", "skins"}));
}

// Updating in place takes `update` and Config.xml beside the program and a folder the
// installer may write; a locked copy, or one installed by a package, leaves it be.
TEST(ProgramFolders, OnlyAWritableCopyWithItsUpdaterUpdatesItself) {
    QTemporaryDir top;
    const QString folder = top.filePath("AppDir");
    ASSERT_TRUE(QDir().mkpath(folder));
    const auto place = [&](const char* name) {
        QFile file(folder + "/" + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("x");
    };
    const auto yes = [](const QString&) { return true; };
    const auto no = [](const QString&) { return false; };
    EXPECT_FALSE(updatesItself(folder, yes));  // nothing beside it
    place("update");
    EXPECT_FALSE(updatesItself(folder, yes));  // no Config.xml for the installer to replace
    place("Config.xml");
    EXPECT_TRUE(updatesItself(folder, yes));
    EXPECT_TRUE(updatesItself(folder + "/", canWriteIn));
    EXPECT_FALSE(updatesItself(folder, no));  // a folder it may not write
    EXPECT_FALSE(updatesItself(folder, nullptr));
}

// The build lays dist/ into AppDir: Config.xml, which will hold the account and the
// protected password, is the user's alone from the first build on, also in an AppDir an
// older build laid out, and still when the shipped one changes.
TEST(AppDirLayout, ConfigXmlIsOwnerOnly) {
    const auto mode = [](const QString& path) {
        struct stat st {};
        return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0u;
    };
    const auto write = [](const QString& path, const QByteArray& bytes) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    };
    const auto read = [](const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const mode_t umaskBefore = ::umask(022);
    QTemporaryDir top;
    const QString dist = top.filePath("dist"), appDir = top.filePath("AppDir");
    ASSERT_TRUE(QDir().mkpath(dist));
    write(dist + "/Config.xml", "<shipped/>");
    write(dist + "/alert.wav", "RIFF");
    const auto layOut = [&] {
        return runTool(CMAKE_COMMAND, {"-DSRC=" + dist, "-DDST=" + appDir, "-P",
                                       QStringLiteral(TONEBROOK_SOURCE_DIR "/cmake/copy_dist.cmake")});
    };
    const ToolRun first = layOut();
    ASSERT_EQ(first.exitCode, 0) << first.output.toStdString();
    EXPECT_EQ(read(appDir + "/Config.xml"), "<shipped/>");
    EXPECT_EQ(mode(appDir + "/Config.xml"), 0600u);
    EXPECT_EQ(mode(appDir + "/alert.wav"), 0644u);

    // Saved by a run, readable by all as an older build left it: kept, and made private.
    write(appDir + "/Config.xml", "<mine/>");
    ::chmod(QFile::encodeName(appDir + "/Config.xml").constData(), 0644);
    ASSERT_EQ(layOut().exitCode, 0);
    EXPECT_EQ(read(appDir + "/Config.xml"), "<mine/>");
    EXPECT_EQ(mode(appDir + "/Config.xml"), 0600u);

    // A new shipped file replaces it, private too.
    write(dist + "/Config.xml", "<shipped again/>");
    ASSERT_EQ(layOut().exitCode, 0);
    EXPECT_EQ(read(appDir + "/Config.xml"), "<shipped again/>");
    EXPECT_EQ(mode(appDir + "/Config.xml"), 0600u);
    ::umask(umaskBefore);
    EXPECT_EQ(listing(appDir), (QStringList{".shipped-Config.xml", "Config.xml", "alert.wav"}));
}

}  // namespace
}  // namespace tb::shell
