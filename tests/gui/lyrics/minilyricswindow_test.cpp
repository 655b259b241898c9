// The mini lyrics window on the offscreen platform, over real lyrics, Config.xml and files.

#include "app/lyrics/minilyricswindow.h"
#include "base/files.h"
#include "core/config/configdocument.h"
#include "core/config/configkeys.h"
#include "core/config/skins.h"
#include "core/lyrics/lrcparser.h"
#include "core/lyrics/lyrics.h"
#include "core/lyrics/lyrictext.h"
#include "core/lyrics/timelineentry.h"
#include "core/ports/desktop.h"
#include "core/ports/prompts.h"
#include "core/shell/workers.h"
#include "platform/curlhttpclient.h"
#include "support/quietdesktop.h"
#include "support/recordingprompts.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace tb::gui {
namespace {

namespace fs = std::filesystem;

// What the boxes said, as "caption|text"; each must be an information box.
QStringList boxes(const test::RecordingPrompts& prompts) {
    // Each recorded box is checked here, so any warning or question box also fails the calling
    // test; the list keeps the order in which boxes were shown.
    QStringList out;
    for (const auto& box : prompts.shown) {
        EXPECT_EQ(box.icon, ports::Prompts::Icon::Information);
        out << box.caption + "|" + box.text;
    }
    return out;
}

class MiniLyricsWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Each test works on its own copy of the shipped Config.xml in its temporary folder, so a
        // scheme saved by one test never reaches another.
        configPath = fs::path(dir.path().toStdString()) / "Config.xml";
        fs::copy_file(fs::path(TONEBROOK_SOURCE_DIR) / "dist" / "Config.xml", configPath);
        ASSERT_TRUE(config.load(configPath));
        lyrics.setBases("http://site/", "http://127.0.0.1:9/files/");
        // After reset with the site address, the window's text is the welcome line followed by
        // that address (see StartsAsTheSmallFramelessWindow).
        lyrics.reset("http://site/");
        // The parts are built after config is loaded because the starting scheme is read from it.
        // The 10 matches the size the tests pass to lyricFont when they measure text.
        parts = {&lyrics, &config, &look, &prompts, &desktop, config.read(config::Key::LyricScheme), 10};
        window = std::make_unique<MiniLyricsWindow>(parts);
    }
    void TearDown() override {
        // The window is destroyed before workers.shutdown, so it is gone before the workers its
        // lyrics were built on stop.
        window.reset();
        workers.shutdown();
    }
    // Menu items are looked up by object name, not caption; the result is null when no action has
    // that name.
    QAction* item(const char* name) { return window->findChild<QAction*>(name); }
    // Looks a scheme up by its caption in the menu named peise; null when none matches.
    QAction* scheme(const QString& name) {
        for (QAction* a : window->findChild<QMenu*>("peise")->actions())
            if (a->text() == name)
                return a;
        return nullptr;
    }
    // Writes or replaces Mylrc/S-T.lrc in the download folder, the file named after the song in
    // play that the next prepare() reads.
    void lyricFileWith(const std::string& text) {
        fs::create_directories(fs::path(dir.path().toStdString()) / "Mylrc");
        ASSERT_TRUE(base::replaceFile(fs::path(dir.path().toStdString()) / "Mylrc" / "S-T.lrc", text));
    }

    QTemporaryDir dir;
    fs::path configPath;
    config::ConfigDocument config;
    config::LyricLook look;
    test::RecordingPrompts prompts;
    test::QuietDesktop desktop;
    // The song as the lyrics see it; the lambda below returns it on each call.
    lyrics::LyricInputs play{catalogue::ItemKind::Song, "0000000", "S-T", "/m/S-T.mp3", "/m/S-T.mp3"};
    platform::CurlHttpClient http;
    shell::Workers workers;
    // The lambda reads this member on each call, so a test can clear it after construction and the
    // lyrics see the change.
    QString downloadDir = dir.path();
    // Declared after http, workers, play and downloadDir, which members are built in declaration
    // order, so everything it refers to exists first.
    lyrics::Lyrics lyrics{http, workers, [this] { return play; }, [this] { return downloadDir; }};
    MiniLyricsParts parts;
    std::unique_ptr<MiniLyricsWindow> window;
};

TEST_F(MiniLyricsWindowTest, StartsAsTheSmallFramelessWindow) {
    EXPECT_FALSE(window->isVisible());
    // 320×180 is the starting size; later tests derive the centring offset (160, 90) and the
    // restored height from it.
    EXPECT_EQ(window->size(), QSize(320, 180));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("LyrafonMini歌词秀"));
    EXPECT_TRUE(window->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(window->windowFlags() & Qt::WindowStaysOnTopHint);
    // Masking with WindowType_Mask compares the window type alone, since the flags also carry the
    // frameless and on-top hints.
    EXPECT_EQ(window->windowFlags() & Qt::WindowType_Mask, Qt::Tool);
    EXPECT_TRUE(window->testAttribute(Qt::WA_OpaquePaintEvent));
    QStringList captions;
    for (QAction* a : window->contextMenu()->actions())
        captions << (a->isSeparator() ? "-" : a->text());
    EXPECT_EQ(captions,
              (QStringList{"复制到剪贴板", "-", "切换歌词秀方式", "选择配色方案", "恢复面板到原始大小", "-",
                           "打开歌词所在目录", "从服务器重新下载歌词", "-", "关闭歌词秀"}));
    QStringList schemes;
    for (QAction* a : window->findChild<QMenu*>("peise")->actions())
        schemes << a->text();
    EXPECT_EQ(schemes, (QStringList{"经典蓝调", "夜空金黄", "清新翠绿"}));
    EXPECT_EQ(window->findChild<QPlainTextEdit*>("lrc_memo")->toPlainText(),
              QStringLiteral("Lyrafon欢迎您\nhttp://site/"));
}

TEST_F(MiniLyricsWindowTest, ChoosingASchemeWritesConfigAndTurnsTheBackgroundBlack) {
    // The choice is saved at once; the file is loaded into a fresh document to see what actually
    // reached the disk.
    scheme("夜空金黄")->trigger();
    config::ConfigDocument saved;
    ASSERT_TRUE(saved.load(configPath));
    EXPECT_EQ(saved.read(config::Key::NormalColour), QStringLiteral("clSilver"));
    EXPECT_EQ(saved.read(config::Key::CurrentColour), QStringLiteral("$0000D7FF"));
    EXPECT_EQ(saved.read(config::Key::LyricStyle), QStringLiteral("夜空金黄"));
    EXPECT_EQ(window->background(), QColor(Qt::black));
    scheme("清新翠绿")->trigger();
    EXPECT_FALSE(scheme("夜空金黄")->isChecked());
    EXPECT_TRUE(scheme("清新翠绿")->isChecked());
    // A skin choice clears the scheme: no mark is left, the background stays black.
    look.style.clear();
    window->showSchemeCheck();
    EXPECT_FALSE(scheme("清新翠绿")->isChecked());
    EXPECT_EQ(window->background(), QColor(Qt::black));
}

TEST_F(MiniLyricsWindowTest, NeverSmallerThanTheLyricWidthOr100High) {
    window->resize(100, 50);
    // The width is held at 320 and the height raised to 100, although 100×50 was asked for.
    EXPECT_EQ(window->size(), QSize(320, 100));
    lyricFileWith("[00:01.00]" + std::string(120, 'W'));
    lyrics.prepare();
    // fitWidth, given the window's own measure, yields the width the 120-character line needs;
    // prepare alone must grow the window to exactly that.
    const int wide = lyrics::fitWidth(*lyrics.timeline().snapshot(),
                                      [this](const QString& s) { return window->measure(s); });
    ASSERT_GT(wide, 320);
    EXPECT_EQ(window->width(), wide);
    // N6 restores the original height but keeps the width the lyrics need, giving wide×180.
    item("N6")->trigger();
    EXPECT_EQ(window->size(), QSize(wide, 180));
}

TEST_F(MiniLyricsWindowTest, ModeSwitchNeedsMoreThanOneEntry) {
    QSignalSpy shown(window.get(), &MiniLyricsWindow::lyricsShownChanged);
    lyricFileWith("");
    lyrics.prepare();  // empty timeline
    // With nothing to list the switch is refused and no lyricsShownChanged is sent, so the spy
    // counts only the two later switches.
    item("N8")->trigger();
    EXPECT_FALSE(window->textMode());
    lyricFileWith("[00:01.00]a\r\n[00:02.00]b");
    lyrics.prepare();
    // The item's caption is set when the menu is about to show, so the signal is emitted by hand
    // before the caption is read.
    emit window->contextMenu()->aboutToShow();
    EXPECT_EQ(item("N8")->text(), QStringLiteral("切换到文本模式"));
    item("N8")->trigger();
    EXPECT_TRUE(window->textMode());
    emit window->contextMenu()->aboutToShow();
    EXPECT_EQ(item("N8")->text(), QStringLiteral("切换到滚动模式"));
    item("N8")->trigger();
    EXPECT_FALSE(window->textMode());
    ASSERT_EQ(shown.count(), 2);
    // The switch to text mode reports false, and the switch back reports true.
    EXPECT_FALSE(shown.at(0).at(0).toBool());
    EXPECT_TRUE(shown.at(1).at(0).toBool());
}

TEST_F(MiniLyricsWindowTest, TheSungLineIsDrawnInTheCurrentColour) {
    // Pure red and pure green make the normal and current colours easy to tell apart by channel in
    // the count below.
    look = {config::Colour(255, 0, 0), config::Colour(0, 255, 0), "x"};  // a scheme: black background
    lyricFileWith("[00:01.00]HHHHHH\r\n[00:03.00]HHHHHH\r\n[00:05.00]HHHHHH");
    lyrics.prepare();
    window->show();
    window->step(3000);  // entry 1 sung, at the middle
    const QImage frame = window->frame();
    ASSERT_EQ(frame.size(), window->size());
    // The row height is the font height plus 2, and cy is the top of the middle band, where the
    // sung line is expected.
    const int h = QFontMetrics(MiniLyricsWindow::lyricFont(10)).height() + 2;
    const int cy = frame.height() / 2 - h / 2;
    // Reddish and greenish pixels in a band of rows.
    auto count = [&](int top, int bottom, bool green) {
        int n = 0;
        for (int y = std::max(0, top); y < std::min(frame.height(), bottom); ++y)
            for (int x = 0; x < frame.width(); ++x) {
                const QColor c = frame.pixelColor(x, y);
                n += green ? (c.green() > 100 && c.red() < 50) : (c.red() > 100 && c.green() < 50);
            }
        return n;
    };
    // The middle band may hold only green and the band above only red: no colour leaks between the
    // sung line and the one before it.
    EXPECT_GT(count(cy, cy + h, true), 0);
    EXPECT_EQ(count(cy, cy + h, false), 0);
    EXPECT_GT(count(cy - h, cy, false), 0);
    EXPECT_EQ(count(cy - h, cy, true), 0);
    // The corner is background, black because the look is a scheme.
    EXPECT_EQ(frame.pixelColor(0, 0), QColor(Qt::black));
    window->close();
}

TEST_F(MiniLyricsWindowTest, ANewTimelineOrNewColoursAtTheSamePositionDrawANewFrame) {
    lyricFileWith("[00:01.00]HHHHHH\r\n[00:03.00]HHHHHH\r\n[00:05.00]HHHHHH");
    lyrics.prepare();
    window->show();
    window->step(3000);
    const QImage first = window->frame();
    // The same position again: the same picture.
    window->step(3000);
    // QImage equality compares pixels, so an unchanged position must give the identical picture.
    EXPECT_EQ(window->frame(), first);
    // Further on, the lines have moved.
    window->step(4000);
    EXPECT_NE(window->frame(), first);
    // Going back to 3000 reproduces the first picture exactly, so a frame depends on position,
    // lyrics and colours alone.
    window->step(3000);
    EXPECT_EQ(window->frame(), first);

    // Other lyrics at the same position.
    lyricFileWith("[00:01.00]i\r\n[00:03.00]i\r\n[00:05.00]i");
    lyrics.prepare();
    window->step(3000);
    const QImage other = window->frame();
    EXPECT_NE(other, first);

    // Other colours at the same position.
    look.current = config::Colour(0, 200, 0);
    window->step(3000);
    EXPECT_NE(window->frame(), other);
    window->close();
}

// Before anything plays no position step comes: what changes the picture draws it at once
// (a skin's new colours: the skin tests).
TEST_F(MiniLyricsWindowTest, WithNothingPlayingAChangeOfLookOrLyricsIsDrawnAtOnce) {
    window->show();
    // With nothing playing, the welcome frame exists as soon as the window is shown, at the
    // window's size.
    const QImage welcome = window->frame();
    ASSERT_EQ(welcome.size(), window->size());

    window->resize(window->width() + 80, window->height() + 40);
    EXPECT_EQ(window->frame().size(), window->size()) << "a resize";

    // New lyrics for the same song (from the server again): drawn when they arrive.
    const QImage old = window->frame();
    lyricFileWith("[00:00.00]HHHHHHHHHHHHHHHHHHHH\r\n[00:03.00]HHHHHH");
    lyrics.prepare();
    // No step() is called, so prepare alone has to redraw.
    EXPECT_NE(window->frame(), old) << "new lyrics";
    EXPECT_EQ(window->frame().size(), window->size()) << "the width the new lyrics need";
    window->close();
}

TEST_F(MiniLyricsWindowTest, CopyPutsTheTextOnTheClipboard) {
    item("N4")->trigger();
    // The clipboard gets the same text the text mode shows.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("Lyrafon欢迎您\nhttp://site/"));
    EXPECT_EQ(boxes(prompts),
              QStringList{"复制歌词到剪贴板|复制成功,请粘贴到QQ/Msn/博客/空间/网页上推荐给您的朋友!"});
}

TEST_F(MiniLyricsWindowTest, LyricFolderShowsTheFileOrSaysItIsGone) {
    QSignalSpy closed(window.get(), &MiniLyricsWindow::closed);
    window->show();
    // With no lyric file the window closes itself, reports closed once, says the file is gone and
    // opens the folder instead.
    item("N1")->trigger();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(closed.count(), 1);
    EXPECT_EQ(boxes(prompts), QStringList{"打开歌词所在目录|歌词文件可能已被移走或删除!"});
    const QString folder = dir.path() + "/Mylrc";
    EXPECT_EQ(desktop.requests, QStringList{"open " + QUrl::fromLocalFile(folder).toString()});
    lyricFileWith("[00:01.00]a");
    item("N1")->trigger();
    // Once the file exists, the same item reveals the file itself rather than opening the folder.
    EXPECT_EQ(desktop.requests.last(), "reveal " + folder + "/S-T.lrc");
}

TEST_F(MiniLyricsWindowTest, WithoutADownloadDirectoryTheLyricFolderIsOnlyAMessage) {
    // With no download folder, a Mylrc file in the current directory is not looked for either:
    // only the message is shown.
    downloadDir.clear();
    const fs::path before = fs::current_path();
    fs::current_path(dir.path().toStdString());
    fs::create_directories("Mylrc");
    ASSERT_TRUE(base::replaceFile(fs::path("Mylrc") / "S-T.lrc", "[00:01.00]a"));
    item("N1")->trigger();
    // Restored before the checks, so a failure cannot leave later tests running in the temporary
    // folder.
    fs::current_path(before);
    EXPECT_EQ(boxes(prompts), QStringList{"打开歌词所在目录|歌词文件可能已被移走或删除!"});
    EXPECT_TRUE(desktop.requests.isEmpty());
}

TEST_F(MiniLyricsWindowTest, CentredOnceThenLeftWhereTheUserPutsIt) {
    QWidget main;
    main.setGeometry(200, 150, 800, 600);
    window->centreOver(main);
    // Subtracting the window's half size, 160×90, puts its centre on the main window's frame
    // centre.
    EXPECT_EQ(window->pos(), main.frameGeometry().center() - QPoint(160, 90));
    window->show();
    window->move(10, 20);
    window->close();
    // Switched on again: the user's place stays.
    window->centreOver(main);
    window->show();
    EXPECT_EQ(window->pos(), QPoint(10, 20));
    window->close();
}

// The lyric file that once froze the client: one line of 5,000 time tags before 50 KB of text.
TEST_F(MiniLyricsWindowTest, ALineOfThousandsOfTagsStaysSmall) {
    const auto bytes = base::readFile(fs::path(TONEBROOK_SOURCE_DIR) / "tests" / "fixtures" /
                                      "amplify-5000tags-50KBtext.lrc");
    ASSERT_TRUE(bytes);
    lyricFileWith(*bytes);
    lyrics.prepare();
    ASSERT_EQ(lyrics.timeline().snapshot()->size(), 5001);
    // As wide as the line's first characters, no wider.
    const QFontMetrics metrics(MiniLyricsWindow::lyricFont(10));
    // The width is measured on an entry of kMaxDrawnChars characters, so the 50 KB line is cut to
    // that cap before it is measured.
    EXPECT_EQ(
        window->width(),
        metrics.horizontalAdvance(lyrics::timelineEntry(1000, QString(lyrics::kMaxDrawnChars, u'x'))) + 10);
    // The text mode lists the line only up to its cap.
    EXPECT_LE(window->findChild<QPlainTextEdit*>("lrc_memo")->toPlainText().size(),
              lyrics::kMaxListedChars + 200);
    window->show();
    window->step(1500);
    // The frame still matches the window's size with the huge line in view.
    EXPECT_EQ(window->frame().size(), window->size());
    window->close();
}

TEST_F(MiniLyricsWindowTest, DoubleClickAndTheCloseItemClose) {
    QSignalSpy closed(window.get(), &MiniLyricsWindow::closed);
    window->show();
    // (100, 90) lies inside the 320×180 window.
    QTest::mouseDClick(window.get(), Qt::LeftButton, {}, QPoint(100, 90));
    EXPECT_FALSE(window->isVisible());
    window->show();
    item("N11")->trigger();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(closed.count(), 2);
}

TEST_F(MiniLyricsWindowTest, DraggingMovesTheWindow) {
    window->move(100, 100);
    window->show();
    const QPoint start = window->pos();
    const QPoint inside(50, 50);
    // The events are sent by hand so the move carries the left button as held while no button
    // changes, as in a real drag.
    QMouseEvent press(QEvent::MouseButtonPress, inside, window->mapToGlobal(inside), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window.get(), &press);
    const QPoint to = window->mapToGlobal(inside) + QPoint(30, 20);
    QMouseEvent move(QEvent::MouseMove, window->mapFromGlobal(to), to, Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(window.get(), &move);
    QMouseEvent release(QEvent::MouseButtonRelease, window->mapFromGlobal(to), to, Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(window.get(), &release);
    // The window moves by the mouse's own 30, 20 offset, whatever point inside it was pressed.
    EXPECT_EQ(window->pos(), start + QPoint(30, 20));
    window->close();
}

}  // namespace
}  // namespace tb::gui
