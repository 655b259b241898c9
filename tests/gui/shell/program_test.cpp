#include "app/shell/program.h"
#include "app/config/logindialog.h"
#include "app/shell/mainwindow.h"
#include "appdir.h"
#include "core/ports/desktop.h"
#include "core/ports/hotkey.h"
#include "core/ports/httpclient.h"
#include "core/ports/sounds.h"
#include "core/ports/volume.h"
#include "platform/curlhttpclient.h"
#include "platform/mpvplayer.h"
#include "platform/mpvsounds.h"
#include "platform/sodiumsecretstore.h"
#include "platform/x11hotkey.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QFile>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

namespace tb::gui {
namespace {

class NoDesktop : public ports::Desktop {
public:
    bool openAddress(const QString&) override { return true; }
    bool revealFile(const QString&) override { return true; }
    bool startProgram(const QString&, const QStringList&) override { return true; }
};

class ProgramTest : public ::testing::Test {
protected:
    Program* make() {
        ProgramPorts ports;
        auto player = std::make_unique<platform::MpvPlayer>(nullptr, "null");
        player_ = player.get();
        ports.player = std::move(player);
        auto prompts = std::make_unique<test::RecordingPrompts>();
        prompts_ = prompts.get();
        ports.prompts = std::move(prompts);
        ports.desktop = std::make_unique<NoDesktop>();
        ports.sounds = std::make_unique<platform::MpvSounds>([] {}, "null");
        ports.catalogueHttp = std::make_unique<platform::CurlHttpClient>();
        ports.reportHttp = std::make_unique<platform::CurlHttpClient>();
        ports.lyricHttp = std::make_unique<platform::CurlHttpClient>();
        ports.loginHttp = std::make_unique<platform::CurlHttpClient>();
        ports.onlineInfoHttp = std::make_unique<platform::CurlHttpClient>();
        ports.makeClient = [] { return std::make_unique<platform::CurlHttpClient>(); };
        ports.hotKey = std::make_unique<platform::X11HotKey>();
        ports.secrets = std::make_unique<platform::SodiumSecretStore>(
            (dir.path() + "secret.key").toStdString(), "/etc/machine-id");
        program = std::make_unique<Program>(dir.path(), std::move(ports));
        return program.get();
    }
    static bool anyVisibleWindow() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible())
                return true;
        return false;
    }
    test::AppDir dir;
    std::unique_ptr<Program> program;
    QPointer<ports::MediaPlayer> player_;
    test::RecordingPrompts* prompts_ = nullptr;
};

TEST_F(ProgramTest, FirstShowOpensTheLoginModallyAndClosingItEndsTheProgram) {
    Program* p = make();
    ASSERT_TRUE(p->start());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(p->mainWindow()));
    QTRY_VERIFY(p->loginDialog()->isVisible());
    EXPECT_EQ(p->loginDialog()->windowTitle(), QStringLiteral(" Lyrafon用户登陆"));
    EXPECT_EQ(p->loginDialog()->size(), QSize(348, 252));
    EXPECT_EQ(QApplication::activeModalWidget(), p->loginDialog());

    QSignalSpy ended(p, &Program::programEnded);
    p->workers().start([](std::stop_token stop) {
        while (!stop.stop_requested())
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    });
    EXPECT_FALSE(p->loginDialog()->close());
    EXPECT_TRUE(p->ended());
    EXPECT_EQ(ended.count(), 1);
    EXPECT_TRUE(player_.isNull()) << "the player goes first";
    EXPECT_EQ(p->workers().running(), 0);
    program.reset();
    EXPECT_FALSE(anyVisibleWindow());
}

TEST_F(ProgramTest, BrokenConfigurationEndsBeforeAnyWindow) {
    QFile::remove(dir.file("Config.xml"));
    Program* p = make();
    EXPECT_FALSE(p->start());
    EXPECT_TRUE(p->ended());
    ASSERT_EQ(prompts_->shown.size(), 1u);
    EXPECT_EQ(prompts_->shown[0].text, QStringLiteral("读取系统配置文件出错，请重新安装！"));
    EXPECT_TRUE(player_.isNull());
    EXPECT_EQ(p->loginDialog(), nullptr);
    EXPECT_FALSE(anyVisibleWindow());
}

}  // namespace
}  // namespace tb::gui
