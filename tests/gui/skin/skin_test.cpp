// Skins on the real window: the menu, the choice with its lyric colours in Config.xml, the
// fallbacks, and that every shipped skin parses and applies without a warning of Qt's
// style sheet parser. With TB_SKIN_SHOTS set to a folder, the main window and the login
// dialog of each skin are saved there as pictures to look at.

#include "app/config/logindialog.h"
#include "app/lyrics/minilyricswindow.h"
#include "app/shell/aboutbox.h"
#include "app/shell/mainwindow.h"
#include "app/shell/program.h"
#include "app/widgets/marquee.h"
#include "base/files.h"
#include "core/config/configdocument.h"
#include "core/config/configkeys.h"
#include "fixtures/waitfor.h"
#include "support/findwidget.h"
#include "support/testprogram.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>

#include <cstring>

namespace tb::gui {
namespace {

using test::TestProgram;

// Collects Qt's style sheet parser warnings while it lives.
class SheetWarnings {
public:
    // Sets the static instance before installing the handler, so handle() reaches this object from
    // the moment it is in place. The handler it replaces is kept for forwarding. Only one may live
    // at a time, since a second would overwrite instance and the first one's destructor would then
    // clear it.
    SheetWarnings() {
        instance = this;
        previous_ = qInstallMessageHandler(&SheetWarnings::handle);
    }
    // Puts the displaced handler back before clearing instance, so handle() is no longer installed
    // when this object goes away.
    ~SheetWarnings() {
        qInstallMessageHandler(previous_);
        instance = nullptr;
    }
    // Every message text that mentions a style sheet, in the order received while this object
    // lived.
    QStringList seen;

private:
    // A message containing "stylesheet", compared case-insensitively, is kept and not passed on.
    // Any other message goes to the previous handler, if there was one.
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& text) {
        if (instance && text.contains(QStringLiteral("stylesheet"), Qt::CaseInsensitive))
            instance->seen << text;
        else if (instance && instance->previous_)
            instance->previous_(type, context, text);
    }
    // Inline, so the static member is defined inside the class and needs no separate definition.
    static inline SheetWarnings* instance = nullptr;
    QtMessageHandler previous_ = nullptr;
};

// Reads the whole file as UTF-8. A missing or unreadable file yields an empty string, so a
// comparison against it passes only if the compared sheet is empty too.
QString fileText(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Matches the skin menu entries by their visible text and returns the first match. It returns null
// when no entry carries the name, which the fallback test uses to check that a skin is not
// offered.
QAction* skinItem(MainWindow& window, const QString& name) {
    for (QAction* item : window.ui().skinMenu->actions())
        if (item->text() == name)
            return item;
    return nullptr;
}

// Collects the names of all checked entries in menu order. The tests compare this with a one-name
// list, so it checks that the chosen entry, and only that entry, is checked.
QStringList checkedSkins(MainWindow& window) {
    QStringList out;
    for (QAction* item : window.ui().skinMenu->actions())
        if (item->isChecked())
            out << item->text();
    return out;
}

TEST(Skins, EveryShippedSkinParsesAppliesAndBringsItsColours) {
    TestProgram run;
    ASSERT_TRUE(run.create());
    MainWindow& window = run.window();
    // Gives every skin's pictures the same window size.
    window.resize(796, 595);
    LoginDialog& login = *run.program->loginDialog();
    // On screen, as the user sees them: a hidden window is not wholly polished when grabbed.
    window.show();
    login.show();
    // Empty when the variable is unset, which turns off saving pictures.
    const QString shots = qEnvironmentVariable("TB_SKIN_SHOTS");

    const QStringList shipped{QStringLiteral("月神传说"), QStringLiteral("碧海青天"), QStringLiteral("夜幕")};
    for (const QString& name : shipped) {
        QAction* item = skinItem(window, name);
        ASSERT_TRUE(item) << name.toStdString();
        // Created anew for each skin, so only warnings raised while this skin is applied and
        // rendered are collected. It is destroyed, and the previous handler restored, at the end
        // of each pass.
        SheetWarnings warnings;
        // Triggering the menu entry takes the same path as a user's choice.
        item->trigger();
        // The application-wide sheet must equal the skin file's text exactly, as read from this
        // run's own folder.
        EXPECT_EQ(qApp->styleSheet(), fileText(run.dir.file(QStringLiteral("skins/") + name + ".skn")));
        EXPECT_EQ(run.program->skinName(), name);
        EXPECT_EQ(checkedSkins(window), QStringList{name});
        // Every widget takes the sheet: rendering both windows polishes them all.
        QApplication::processEvents();
        // Grabbing renders both windows, so the parser meets the rules every widget uses; the
        // warning check therefore comes after the grabs.
        const QPixmap main = window.grab();
        const QPixmap dialog = login.grab();
        EXPECT_TRUE(warnings.seen.isEmpty())
            << name.toStdString() << ": " << warnings.seen.join('\n').toStdString();
        // Only when a picture folder is given: the main window, the plain and advanced login
        // views, and the about box are saved under names that carry the skin.
        if (!shots.isEmpty()) {
            main.save(shots + "/main-" + name + ".png");
            dialog.save(shots + "/login-" + name + ".png");
            login.advancedButton->click();
            QApplication::processEvents();
            login.grab().save(shots + "/login-advanced-" + name + ".png");
            // The second click restores the plain login view, so the next skin's first login
            // picture shows the same view.
            login.advancedButton->click();
            AboutBox& about = *run.program->aboutBox();
            about.show();
            QApplication::processEvents();
            about.grab().save(shots + "/about-" + name + ".png");
            about.hide();
        }

        // The skin's lyric colours, written and saved at once.
        config::ConfigDocument saved;
        // Reads Config.xml back from disk rather than asking the program, so this checks that the
        // colours were saved and not only held in memory.
        ASSERT_TRUE(saved.load(run.dir.file(QStringLiteral("Config.xml")).toStdString()));
        // The skin's entry holds "normal,current". For example "a,b" gives pair[0] = "a" for the
        // normal colour and pair[1] = "b" for the current one.
        const QStringList pair = saved.read(config::SkinColours, name).split(u',');
        ASSERT_EQ(pair.size(), 2) << name.toStdString();
        EXPECT_EQ(saved.read(config::Key::Skin), name);
        EXPECT_EQ(saved.read(config::Key::NormalColour), pair[0]);
        EXPECT_EQ(saved.read(config::Key::CurrentColour), pair[1]);
        // The program's live look must match what was saved.
        EXPECT_EQ(run.program->lyricLook().normal.text(), pair[0]);
        EXPECT_EQ(run.program->lyricLook().current.text(), pair[1]);
    }
    login.hide();
    window.hide();
}

// Nothing plays, so no position step follows: the open lyrics window takes the skin's
// lyric colours at once.
TEST(Skins, TheOpenLyricsWindowShowsTheNewSkinsColoursAtOnce) {
    TestProgram run;
    ASSERT_TRUE(run.create());
    MiniLyricsWindow& lyrics = *run.program->miniLyrics();
    lyrics.show();
    QAction* other = skinItem(run.window(), QStringLiteral("夜幕"));
    ASSERT_TRUE(other);
    // Taken before the switch, so a difference below comes from the skin change.
    const QImage before = lyrics.frame();
    // Both colours joined. Asserting that they change after the switch keeps the frame check from
    // passing or failing on a skin whose colours are already in use.
    const QString coloursBefore =
        run.program->lyricLook().normal.text() + run.program->lyricLook().current.text();
    other->trigger();
    ASSERT_NE(run.program->lyricLook().normal.text() + run.program->lyricLook().current.text(),
              coloursBefore);
    // The frame must differ right after the trigger, with no event processing in between.
    EXPECT_NE(lyrics.frame(), before);
    lyrics.close();
}

TEST(Skins, TheChoiceSurvivesARestart) {
    TestProgram first;
    ASSERT_TRUE(first.create());
    skinItem(first.window(), QStringLiteral("夜幕"))->trigger();
    // The bytes of Config.xml as the first program wrote them; empty if the file cannot be read.
    const QByteArray config = [&] {
        QFile f(first.dir.file(QStringLiteral("Config.xml")));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    // The first program is destroyed before the second one starts.
    first.program.reset();

    TestProgram second;
    // The saved file goes into the second program's fresh folder before create(), so the skin is
    // read at start-up.
    ASSERT_TRUE(
        base::replaceFile(second.dir.file(QStringLiteral("Config.xml")).toStdString(), config.toStdString()));
    ASSERT_TRUE(second.create());
    EXPECT_EQ(second.program->skinName(), QStringLiteral("夜幕"));
    EXPECT_EQ(checkedSkins(second.window()), QStringList{QStringLiteral("夜幕")});
    EXPECT_EQ(qApp->styleSheet(), fileText(second.dir.file(QStringLiteral("skins/夜幕.skn"))));
}

TEST(Skins, AMissingEmptyOrBrokenSkinFallsBackToTheDefault) {
    const struct {
        const char* what;
        const char* bytes;  // null: no file
    } cases[] = {
        {"missing", nullptr},
        {"empty", ""},
        {"blank", " \n\t\n"},
        {"not a style sheet", "\x89PNG\r\n\x1a\n\x00\x00"},
        {"cut off", "QMainWindow { background: red;"},
        {"no rule", "just some words"},
    };
    // Each case gets its own program and folder.
    for (const auto& c : cases) {
        TestProgram run;
        const QString file = run.dir.file(QStringLiteral("skins/坏.skn"));
        // A null entry leaves the skin file unwritten.
        if (c.bytes) {
            // The case beginning with 0x89 contains zero bytes, so strlen would stop early; its
            // length is given as 10 instead.
            ASSERT_TRUE(base::replaceFile(file.toStdString(),
                                          std::string(c.bytes, c.bytes[0] == '\x89' ? 10 : strlen(c.bytes))));
        }
        // Config is edited before create(), so the program starts with the bad skin, a red normal
        // colour and a lyric style.
        config::ConfigDocument doc;
        ASSERT_TRUE(doc.load(run.dir.file(QStringLiteral("Config.xml")).toStdString()));
        doc.write(config::Key::Skin, QStringLiteral("坏"));
        doc.write(config::Key::NormalColour, QStringLiteral("clRed"));
        doc.write(config::Key::LyricStyle, QStringLiteral("夜空金黄"));
        ASSERT_TRUE(doc.save());

        ASSERT_TRUE(run.create()) << c.what;
        EXPECT_EQ(run.program->skinName(), QStringLiteral("月神传说")) << c.what;
        EXPECT_EQ(checkedSkins(run.window()), QStringList{QStringLiteral("月神传说")}) << c.what;
        EXPECT_EQ(qApp->styleSheet(), fileText(run.dir.file(QStringLiteral("skins/月神传说.skn")))) << c.what;
        // Only a missing file brings the default lyric colours; a broken one keeps the user's.
        const bool missing = !c.bytes;
        // A missing file resets the normal colour to the default value; any present but unusable
        // file keeps the user's clRed.
        EXPECT_EQ(run.program->config().read(config::Key::NormalColour),
                  missing ? QStringLiteral("$00BCB6AB") : QStringLiteral("clRed"))
            << c.what;
        // The lyric style is cleared only when the file is missing.
        EXPECT_EQ(run.program->lyricLook().style, missing ? QString() : QStringLiteral("夜空金黄")) << c.what;
        if (!missing) {
            // clRed is read as pure red: red 0xFF, green 0, blue 0.
            EXPECT_EQ(run.program->lyricLook().normal, config::Colour(0xFF, 0, 0)) << c.what;
        }

        // A skin that cannot be applied is not offered.
        EXPECT_EQ(skinItem(run.window(), QStringLiteral("坏")), nullptr) << c.what;
    }
}

TEST(Skins, ASkinNamedWithTwoDotsIsChosenAndKeptAcrossARestart) {
    const QByteArray sheet = "QMainWindow { background: #102030; }";
    QByteArray config;
    {
        TestProgram run;
        // The file name has two dots, yet the menu entry is looked up as the part before the first
        // dot.
        ASSERT_TRUE(base::replaceFile(run.dir.file(QStringLiteral("skins/蓝调.v2.skn")).toStdString(),
                                      sheet.toStdString()));
        ASSERT_TRUE(run.create());
        QAction* item = skinItem(run.window(), QStringLiteral("蓝调"));
        ASSERT_TRUE(item);
        item->trigger();
        EXPECT_EQ(run.program->skinName(), QStringLiteral("蓝调"));
        EXPECT_EQ(checkedSkins(run.window()), QStringList{QStringLiteral("蓝调")});
        EXPECT_EQ(qApp->styleSheet(), QString::fromUtf8(sheet));
        QFile f(run.dir.file(QStringLiteral("Config.xml")));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        config = f.readAll();
    }
    // The second program needs its own copy of the skin file, because each TestProgram works in
    // its own folder.
    TestProgram again;
    ASSERT_TRUE(base::replaceFile(again.dir.file(QStringLiteral("skins/蓝调.v2.skn")).toStdString(),
                                  sheet.toStdString()));
    ASSERT_TRUE(
        base::replaceFile(again.dir.file(QStringLiteral("Config.xml")).toStdString(), config.toStdString()));
    ASSERT_TRUE(again.create());
    EXPECT_EQ(again.program->skinName(), QStringLiteral("蓝调"));
    EXPECT_EQ(checkedSkins(again.window()), QStringList{QStringLiteral("蓝调")});
    EXPECT_EQ(qApp->styleSheet(), QString::fromUtf8(sheet));
}

TEST(Marquee, AClickStopsTheBroadcastLineAndTheNextScrollsAgain) {
    TestProgram run;
    ASSERT_TRUE(run.create());
    Marquee* pane = run.window().ui().broadcastPane;
    ASSERT_EQ(pane->scrollDelay(), 30);
    // Each left click toggles the delay between stopped and scrolling: starting at 30, the clicks
    // give 0, then 30, then 0.
    for (int expected : {0, 30, 0}) {
        QTest::mouseClick(pane, Qt::LeftButton);
        EXPECT_EQ(pane->scrollDelay(), expected);
    }
    // A right click leaves the stopped line at 0.
    QTest::mouseClick(pane, Qt::RightButton);
    EXPECT_EQ(pane->scrollDelay(), 0) << "only the left button";
}

TEST(Marquee, APresenceAnswerOfMegabytesShowsOnlyWhatThePanesCanHold) {
    TestProgram run;
    ASSERT_TRUE(run.create());
    MainWindow& window = run.window();
    window.resize(796, 595);
    window.show();
    QString line = QStringLiteral("欢迎光临Lyrafon");
    // Appends 3 << 20 = 3,145,728 characters after the welcome text.
    line += QString(3 << 20, u'长');
    // 1 << 20 = 1,048,576 digits after the prefix.
    const QString statistics = QStringLiteral("在线") + QString(1 << 20, u'9');
    window.showPresence(statistics, line);
    Marquee* pane = window.ui().broadcastPane;
    // Only the first kMaxChars characters are kept; the statistics pane is cut at its own limit in
    // the same way.
    EXPECT_EQ(pane->text(), line.left(Marquee::kMaxChars));
    EXPECT_EQ(window.ui().statisticsPane->text(), statistics.left(MainWindow::kMaxStatisticsChars));
    // Bounds the hint at 64 pixels per kept character, so the width stays tied to the cut text and
    // not to the megabytes given.
    EXPECT_LT(pane->sizeHint().width(), int(Marquee::kMaxChars) * 64);
    // It still scrolls and paints.
    QApplication::processEvents();
    // A null picture would mean the pane could not render.
    EXPECT_FALSE(pane->grab().isNull());
    // A short line shows whole.
    window.showPresence(QStringLiteral("在线 3 人"), QStringLiteral("大家好"));
    EXPECT_EQ(pane->text(), QStringLiteral("大家好"));
    EXPECT_EQ(window.ui().statisticsPane->text(), QStringLiteral("在线 3 人"));
}

}  // namespace
}  // namespace tb::gui
