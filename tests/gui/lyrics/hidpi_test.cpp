// The mini lyrics window on a 2× screen (QT_SCALE_FACTOR=2, set by main below): its frames are composed at the
// screen's resolution and reach the screen unscaled, as sharp as the rest of the program.

#include "app/config/logindialog.h"
#include "app/lyrics/minilyricswindow.h"
#include "app/shell/program.h"
#include "base/files.h"
#include "core/config/configdocument.h"
#include "core/config/configkeys.h"
#include "core/config/skins.h"
#include "core/lyrics/lyrics.h"
#include "core/shell/workers.h"
#include "core/update/updater.h"
#include "platform/curlhttpclient.h"
#include "support/quietdesktop.h"
#include "support/recordingprompts.h"
#include "support/testprogram.h"
#include "updater/updatewindow.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QLabel>
#include <QPixmap>
#include <QTemporaryDir>

namespace tb::gui {
namespace {

namespace fs = std::filesystem;

TEST(MiniLyricsHighDpi, FramesAreDrawnAtTheDevicePixelRatio) {
    QTemporaryDir dir;
    const fs::path root = dir.path().toStdString();
    fs::copy_file(fs::path(TONEBROOK_SOURCE_DIR) / "dist" / "Config.xml", root / "Config.xml");
    config::ConfigDocument config;
    ASSERT_TRUE(config.load(root / "Config.xml"));
    fs::create_directories(root / "Mylrc");
    ASSERT_TRUE(
        base::replaceFile(root / "Mylrc" / "S-T.lrc", "[00:01.00]清晰的歌词\r\n[00:03.00]第二行\r\n"));

    config::LyricLook look;
    test::RecordingPrompts prompts;
    test::QuietDesktop desktop;
    platform::CurlHttpClient http;
    shell::Workers workers;
    const lyrics::LyricInputs play{catalogue::ItemKind::Song, "0000000", "S-T", "/m/S-T.mp3", "/m/S-T.mp3"};
    lyrics::Lyrics lyrics{http, workers, [&] { return play; }, [&] { return dir.path(); }};
    lyrics.setBases("http://site/", "http://127.0.0.1:9/files/");
    lyrics.reset("http://site/");
    {
        MiniLyricsWindow window(
            {&lyrics, &config, &look, &prompts, &desktop, config.read(config::Key::LyricScheme), 10});
        lyrics.prepare();
        window.show();
        const qreal ratio = window.devicePixelRatioF();
        ASSERT_EQ(ratio, 2.0) << "the test runs with QT_SCALE_FACTOR=2";
        window.step(3000);
        const QImage& frame = window.frame();
        EXPECT_EQ(frame.size(), window.size() * 2);
        EXPECT_EQ(frame.devicePixelRatio(), ratio);
        // What the window paints is the frame pixel for pixel: nothing stretched.
        const QImage shown = window.grab().toImage().convertToFormat(frame.format());
        EXPECT_EQ(shown.size(), frame.size());
        EXPECT_TRUE(shown == frame);
        window.close();
    }
    workers.shutdown();
}

// The pictures the program draws itself (the login dialog's banner, the updater's picture)
// are drawn at the screen's density, not stretched beside sharp text.
TEST(DrawnPicturesHighDpi, AreAsSharpAsTheTextBesideThem) {
    {
        test::TestProgram run;
        ASSERT_TRUE(run.create());
        LoginDialog& login = *run.program->loginDialog();
        login.show();
        const QPixmap banner = login.banner->pixmap();
        EXPECT_EQ(banner.devicePixelRatio(), 2.0);
        EXPECT_EQ(banner.size(), login.banner->size() * 2);
        login.hide();
        run.program->workers().shutdown();
    }
    QTemporaryDir dir;
    platform::CurlHttpClient http;
    shell::Workers workers;
    test::QuietDesktop desktop;
    {
        update::Updater updater(http, workers, desktop, dir.path());
        updater::UpdateWindow window(updater);
        window.show();
        const QLabel* picture = nullptr;
        for (const QLabel* label : window.findChildren<QLabel*>())
            if (!label->pixmap().isNull())
                picture = label;
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->pixmap().devicePixelRatio(), 2.0);
        EXPECT_EQ(picture->pixmap().size(), picture->size() * 2);
        window.hide();
    }
    workers.shutdown();
}

}  // namespace
}  // namespace tb::gui

int main(int argc, char** argv) {
    // Before the application exists: the screen it finds is a 2× one.
    qputenv("QT_SCALE_FACTOR", "2");
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
