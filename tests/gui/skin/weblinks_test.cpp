// The site's pages from the real windows: every item, button and label that leads to the
// site asks the desktop for its address, and the about box with its version and link.

#include "app/config/logindialog.h"
#include "app/lyrics/minilyricswindow.h"
#include "app/shell/aboutbox.h"
#include "app/shell/mainwindow.h"
#include "app/shell/program.h"
#include "core/catalogue/catalogue.h"
#include "core/catalogue/cataloguelistmodel.h"
#include "core/catalogue/section.h"
#include "fixtures/demoservice.h"
#include "fixtures/waitfor.h"
#include "support/findwidget.h"
#include "support/testprogram.h"

#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

namespace tb::gui {
namespace {

using test::named;
using test::TestProgram;

// Every entry sets up a signed-in user first, because most addresses carry that user's name and
// key.
TEST(WebPages, EveryFrameItemOpensItsPage) {
    TestProgram run;
    ASSERT_TRUE(run.create());
    run.program->user().userName = QStringLiteral("小明");
    run.program->user().sessionKey = QString(40, u'k');
    const QString site = run.program->hosts().siteBase;
    // 小明 as the site reads it: GBK bytes, percent-encoded.
    const QString who = QStringLiteral("myname=%D0%A1%C3%F7&hash=") + QString(40, u'k');
    MainWindow& window = run.window();

    // Pages meant for the user carry who, with the name and the key. N15 carries the name alone,
    // and the plain pages carry neither.
    const struct {
        const char* item;
        QString address;
    } actions[] = {
        {"website", site},
        {"N42", site},
        {"bbs", site + "bbs/index.php?" + who},
        {"N40", site + "bbs/index.php?" + who},
        {"MP31", site + "bbs/index.php?" + who},
        {"helpb", site + "help.php"},
        {"user_info", site + "my.php?" + who},
        {"vip2", site + "donate.php?" + who},
        {"N43", site + "donate_top.php?" + who},
        {"broadcast", site + "pis.php?" + who},
        {"up_music", site + "upload_music.php?" + who},
        {"N4", site + "upload_lrc.php?" + who},
        {"N20", site + "upload_magazine.php?" + who},
        {"N10", site + "upload_magazine.php?" + who},
        {"N15", site + "sms.php?myname=%D0%A1%C3%F7"},
        {"N57", site + "faq.php"},
        {"wmamp31", site + "wma_mp3.php?" + who},
    };
    for (const auto& row : actions) {
        // Cleared for every row, so each item must cause exactly one request, with that exact
        // address.
        run.desktop->requests.clear();
        // The items live in the frame's menus and in the features' popup menus.
        QAction* item = named<QAction>(&window, row.item);
        ASSERT_TRUE(item) << row.item;
        item->trigger();
        EXPECT_EQ(run.desktop->requests, QStringList{"open " + row.address}) << row.item;
    }

    // The login dialog's two buttons and its help label.
    LoginDialog& login = *run.program->loginDialog();
    const struct {
        const char* widget;
        QString address;
    } controls[] = {
        {"SpeedButton1", site + "reg.php"},
        {"SpeedButton2", site + "getback.php"},
        {"Label3", site + "faq.php"},
    };
    // The login dialog's controls are found by object name and checked the same way, one request
    // each.
    for (const auto& row : controls) {
        run.desktop->requests.clear();
        QWidget* control = named<QWidget>(&login, row.widget);
        ASSERT_TRUE(control) << row.widget;
        // Buttons are clicked directly. A control that is not a button, such as the label, gets a
        // left mouse click instead.
        if (auto* button = qobject_cast<QAbstractButton*>(control))
            button->click();
        else
            QTest::mouseClick(control, Qt::LeftButton);
        EXPECT_EQ(run.desktop->requests, QStringList{"open " + row.address}) << row.widget;
    }
}

// "浏览此电台评论" and "浏览杂志详细内容" take the id of the selected row themselves.
TEST(WebPages, TheStationAndMagazineItemsOpenTheSelectedRowsPage) {
    fixtures::DemoService service;
    TestProgram run;
    // Points the config at the demo service before create(), so the catalogue lists come from it.
    ASSERT_TRUE(fixtures::pointConfigAt(run.dir.path(), service));
    ASSERT_TRUE(run.create());
    const QString site = run.program->hosts().siteBase;
    const struct {
        const char* button;
        int section;
        const char* list;
        const char* item;
        QString page;
    } cases[] = {
        {"diantai_b", catalogue::Radio, "diantai_lv", "N54", site + "enjoy_radio.php?RID="},
        {"zazhi_b", catalogue::Magazines, "zazhi_lv", "N5", site + "enjoy_magazine.php?MID="},
    };
    for (const auto& c : cases) {
        // Clicking the section's button fills that section's list.
        named<QToolButton>(&run.window(), c.button)->click();
        const catalogue::CatalogueListModel& rows = *run.program->catalogue().list(c.section);
        // Waits for more than one row, so that row 1 exists.
        ASSERT_TRUE(fixtures::waitFor([&] { return rows.rowCount() > 1; })) << c.list;
        auto* list = named<QTreeView>(&run.window(), c.list);
        ASSERT_TRUE(list);
        QAction* item = named<QAction>(&run.window(), c.item);

        // Without a selected row nothing opens.
        list->selectionModel()->clearSelection();
        run.desktop->requests.clear();
        item->trigger();
        EXPECT_TRUE(run.desktop->requests.isEmpty()) << c.item;

        // The id is the part of the entry before its first '|'. For example "17|name" gives "17".
        const QString entry = rows.row(1).entry;
        ASSERT_TRUE(entry.contains(u'|')) << entry.toStdString();
        list->selectionModel()->select(list->model()->index(1, 0),
                                       QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        item->trigger();
        // No user is signed in here, so myname and hash are empty.
        EXPECT_EQ(run.desktop->requests,
                  QStringList{"open " + c.page + entry.left(entry.indexOf(u'|')) + "&myname=&hash="})
            << c.item;
    }
}

TEST(AboutBox, ShowsTheVersionTheMottoAndTheSiteLink) {
    TestProgram run;
    ASSERT_TRUE(run.create());
    AboutBox& about = *run.program->aboutBox();
    EXPECT_EQ(about.windowTitle(), QStringLiteral("关于Lyrafon"));
    // The box has a fixed size of 348 by 158.
    EXPECT_EQ(about.size(), QSize(348, 158));
    EXPECT_TRUE(about.windowFlags() & Qt::WindowStaysOnTopHint);
    // This test program carries the build's version record, read back from its file.
    EXPECT_EQ(about.versionLabel->text(),
              QStringLiteral("Lyrafon    V") + AboutBox::fourPartVersion(TONEBROOK_VERSION));
    EXPECT_EQ(about.siteLink->text(), run.program->hosts().siteAddress);
    EXPECT_EQ(about.siteLink->objectName(), QStringLiteral("Label1"));
    // The three motto lines are indented with 4, 7 and 15 ideographic spaces (U+3000).
    EXPECT_EQ(about.memo->toPlainText(), QString(4, QChar(0x3000)) + "在线音乐新体验\n" +
                                             QString(7, QChar(0x3000)) + "发现、拥有、分享、交流\n" +
                                             QString(15, QChar(0x3000)) + "Let's enjoy it!");
    EXPECT_EQ(about.memo->contextMenuPolicy(), Qt::NoContextMenu);
    EXPECT_TRUE(about.okButton->isDefault());

    // Clicking the link opens the site's base address, not the shown text.
    QTest::mouseClick(about.siteLink, Qt::LeftButton);
    EXPECT_EQ(run.desktop->requests, QStringList{"open " + run.program->hosts().siteBase});

    // Asked for over a visible mini lyrics window while the box is open: the lyrics close
    // (they stay on top and would cover the box) and no second box opens.
    run.program->miniLyrics()->show();
    about.show();
    // Asked for again while it is already open.
    named<QAction>(&run.window(), "aboutb")->trigger();
    EXPECT_FALSE(run.program->miniLyrics()->isVisible());
    EXPECT_TRUE(about.isVisible());
    // The box appears exactly once among the top-level widgets.
    EXPECT_EQ(QApplication::topLevelWidgets().count(&about), 1);
    // OK closes the box.
    about.okButton->click();
    EXPECT_FALSE(about.isVisible());
}

TEST(AboutBox, VersionsInFourParts) {
    const struct {
        const char* given;
        const char* shown;
    } table[] = {
        {"3.0.0", "3.0.0.0"}, {"1.2.3.4", "1.2.3.4"},   {"7", "7.0.0.0"},       {"", "0.0.0.0"},
        {"x.1", "0.0.0.0"},   {"1.2.3.4.5", "0.0.0.0"}, {"65536.0", "0.0.0.0"}, {"65535.1", "65535.1.0.0"},
    };
    for (const auto& row : table)
        EXPECT_EQ(AboutBox::fourPartVersion(row.given), QString::fromLatin1(row.shown)) << row.given;
}

}  // namespace
}  // namespace tb::gui
