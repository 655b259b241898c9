// Every command by keyboard, in the whole program logged in against the demo service in
// this process: Tab reaches every command control of each window, and the menu key or
// Shift+F10 opens a list's menu on its current row.

#include "app/catalogue/catalogueview.h"
#include "app/config/logindialog.h"
#include "app/favourites/favouritesview.h"
#include "app/shell/aboutbox.h"
#include "app/shell/mainwindow.h"
#include "app/shell/program.h"
#include "base/gbk.h"
#include "core/catalogue/catalogue.h"
#include "core/catalogue/section.h"
#include "core/downloads/downloadlistfile.h"
#include "core/favourites/favouritesstore.h"
#include "core/shell/workers.h"
#include "fixtures/demoservice.h"
#include "support/findwidget.h"
#include "support/testprogram.h"

#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QKeySequenceEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

#include <algorithm>
#include <filesystem>
#include <functional>

namespace tb::gui {
namespace {

using test::named;

// The controls of `window` a user can see and work: buttons, sliders, lists, fields, combo
// boxes, the boss key field, and labels that run something when clicked (the client marks
// those with the pointing hand). Scroll bars and the parts inside a composite are left out.
QList<QWidget*> commandControls(QWidget* window) {
    QList<QWidget*> found;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (w->window() != window || !w->isVisible() || !w->isEnabled())
            continue;
        const bool inner = qobject_cast<QComboBox*>(w->parentWidget()) ||
                           qobject_cast<QKeySequenceEdit*>(w->parentWidget()) ||
                           qobject_cast<QScrollBar*>(w) || w->inherits("QHeaderView");
        if (inner)
            continue;
        const bool link = qobject_cast<QLabel*>(w) && w->testAttribute(Qt::WA_SetCursor) &&
                          w->cursor().shape() == Qt::PointingHandCursor;
        if (qobject_cast<QAbstractButton*>(w) || qobject_cast<QSlider*>(w) ||
            qobject_cast<QAbstractItemView*>(w) || qobject_cast<QLineEdit*>(w) ||
            qobject_cast<QComboBox*>(w) || qobject_cast<QKeySequenceEdit*>(w) || link)
            found.append(w);
    }
    return found;
}

// Presses Tab from the window's first focus stop until the focus comes back there: the
// widgets it went to. `closed` tells whether it came back; a widget that holds the focus
// for good (a trap) ends the walk after 400 presses.
QList<QWidget*> tabStops(QWidget* window, bool& closed) {
    closed = false;
    window->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(window));
    QWidget* first = window->nextInFocusChain();
    while (first != window &&
           !(first->isVisible() && first->isEnabled() && (first->focusPolicy() & Qt::TabFocus)))
        first = first->nextInFocusChain();
    first->setFocus(Qt::TabFocusReason);
    // The window's own focus widget: a notice popping up elsewhere may take the activation.
    QList<QWidget*> stops{window->focusWidget()};
    for (int i = 0; i < 400 && stops.first(); ++i) {
        QTest::keyClick(window->focusWidget(), Qt::Key_Tab);
        QWidget* now = window->focusWidget();
        if (now == stops.first()) {
            closed = true;
            break;
        }
        // A link label keeps the focus for one press while its link lights up.
        if (now && !stops.contains(now))
            stops.append(now);
    }
    return stops;
}

// The names a failure shows.
QStringList names(const QList<QWidget*>& widgets) {
    QStringList out;
    for (QWidget* w : widgets)
        out << QStringLiteral("%1 %2 %3")
                   .arg(QString::fromLatin1(w->metaObject()->className()), w->objectName(),
                        w->accessibleName());
    return out;
}

class Keyboard : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(fixtures::pointConfigAt(run.dir.path(), service));
        // Two download tasks and a favourites list of three songs, as earlier runs leave them.
        std::vector<downloads::Task> tasks;
        for (const char* name : {"甲-一.wma", "乙-二.wma"})
            tasks.push_back({QString::fromUtf8(name), "1MB", "0KB", "0.00KB", "0%",
                             folder.path() + QStringLiteral("|bXVzaWMvYS53YXY="),
                             downloads::TaskState::Waiting});
        ASSERT_TRUE(downloads::writeTasks(
            std::filesystem::path((run.dir.path() + "download.list").toStdString()), tasks));
        ASSERT_TRUE(QDir().mkpath(run.dir.path() + "Mls"));
        QFile list(run.dir.path() + QStringLiteral("Mls/默认收藏夹.Mls"));
        ASSERT_TRUE(list.open(QIODevice::WriteOnly));
        for (const char* line : {"3|c|s|x|vst://remotehost/3.wma\r\n", "2|b|s|x|vst://remotehost/2.wma\r\n",
                                 "1|a|s|x|vst://remotehost/1.wma\r\n"})
            list.write(QByteArray::fromStdString(base::toGbk(line)));
        list.close();

        ASSERT_TRUE(run.create());
        run.window().showAtStart();
        LoginDialog& d = *run.program->loginDialog();
        d.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
        d.nameEdit->setText(QStringLiteral("demo"));
        d.passwordEdit->setText(QStringLiteral("demo123"));
        d.downloadDirEdit->setText(folder.path());
        d.loginButton->click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return d.closedByLogin(); }, 15000));
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return run.program->catalogue().list(catalogue::NewSongs)->rowCount() > 2; }, 15000));
        ASSERT_TRUE(QTest::qWaitFor([&] { return run.program->workers().running() == 0; }, 15000));
        // The login's greeting pops up in a window of its own; once it is up it takes no
        // activation from the windows walked below.
        ASSERT_TRUE(QTest::qWaitFor(
            [] {
                const QWidgetList windows = QApplication::topLevelWidgets();
                return std::any_of(windows.cbegin(), windows.cend(), [](QWidget* w) {
                    return w->objectName() == QLatin1String("MSNPopUp1") && w->isVisible();
                });
            },
            15000));
    }
    void TearDown() override {
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
        run.program->workers().shutdown();
    }
    MainWindow& window() { return run.window(); }
    void press(const char* button) { named<QToolButton>(&window(), button)->click(); }

    fixtures::DemoService service;
    QTemporaryDir folder;  // the download folder
    tb::test::TestProgram run;
};

TEST_F(Keyboard, TabReachesEveryCommandOfEachWindow) {
    Program& program = *run.program;
    struct Case {
        const char* what;
        std::function<QWidget*()> show;  // shows the window or page; the window to walk
    };
    const Case cases[] = {
        {"login dialog, expanded",
         [&]() -> QWidget* {
             LoginDialog* d = program.loginDialog();
             d->show();
             if (d->advancedButton->property("tag").toInt() == 0)
                 d->advancedButton->click();
             return d;
         }},
        {"main window, new songs",
         [&]() -> QWidget* {
             program.loginDialog()->hide();
             press("xinge_b");
             return &window();
         }},
        {"main window, search page",
         [&]() -> QWidget* {
             press("fenlei_b");
             return &window();
         }},
        {"main window, favourites",
         [&]() -> QWidget* {
             press("shoucang_b");
             return &window();
         }},
        {"main window, downloads",
         [&]() -> QWidget* {
             program.showDownloads();
             return &window();
         }},
        {"about box",
         [&]() -> QWidget* {
             program.aboutBox()->show();
             return program.aboutBox();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QWidget* w = c.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
        bool closed = false;
        const QList<QWidget*> stops = tabStops(w, closed);
        EXPECT_TRUE(closed) << "Tab never came round to " << names({stops.first()}).join("").toStdString()
                            << "; it stopped at " << names({w->focusWidget()}).join("").toStdString();
        QList<QWidget*> missed;
        for (QWidget* control : commandControls(w))
            if (!stops.contains(control))
                missed.append(control);
        EXPECT_TRUE(missed.isEmpty()) << "not reached by Tab: " << names(missed).join(", ").toStdString()
                                      << "\nreached: " << names(stops).join(", ").toStdString();
        EXPECT_GE(stops.size(), 2) << "the walk went nowhere: " << names(stops).join(", ").toStdString();
        if (w == &window()) {
            // Tab goes as the rows lie: the page, the section buttons, then the play panel.
            const auto at = [&](const char* name) { return stops.indexOf(named<QWidget>(w, name)); };
            const QList<QWidget*> pageStops = window().ui().pages->currentWidget()->findChildren<QWidget*>();
            int page = -1;
            for (int i = 0; i < stops.size() && page < 0; ++i)
                if (pageStops.contains(stops[i]))
                    page = i;
            ASSERT_GE(page, 0);
            // Counted from the page's first stop, round the cycle.
            const auto after = [&](int index) {
                return (index - page + int(stops.size())) % int(stops.size());
            };
            EXPECT_LT(after(at("fenlei_b")), after(at("zonghe_b")));
            EXPECT_LT(after(at("zonghe_b")), after(at("prev_b")));
            EXPECT_LT(after(at("prev_b")), after(at("geci_button")));
            for (QWidget* stop : pageStops) {
                if (stops.contains(stop)) {
                    EXPECT_LT(after(stops.indexOf(stop)), after(at("fenlei_b")))
                        << names({stop}).join("").toStdString();
                }
            }
        }
        if (w != &window())
            w->hide();
    }
}

// Collapsed, the login dialog's advanced part lies below its edge: Tab goes only where the
// user can see.
TEST_F(Keyboard, TheCollapsedLoginDialogKeepsTabToWhatShows) {
    LoginDialog* d = run.program->loginDialog();
    d->show();
    if (d->advancedButton->property("tag").toInt() == 1)
        d->advancedButton->click();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(d));
    bool closed = false;
    const QList<QWidget*> stops = tabStops(d, closed);
    EXPECT_TRUE(closed);
    for (QWidget* stop : stops)
        EXPECT_TRUE(d->rect().contains(stop->mapTo(d, stop->rect().center())))
            << "reached below the edge: " << names({stop}).join("").toStdString();
    d->hide();
}

TEST_F(Keyboard, MenuKeyOpensTheListMenuOnTheCurrentRow) {
    Program& program = *run.program;
    struct Case {
        const char* list;
        const char* menu;
        std::function<void()> show;
    };
    const Case lists[] = {
        {"xinge_lv", "list_pm", [&] { press("xinge_b"); }},
        {"shoucang_lv", "shoucang_pm", [&] { press("shoucang_b"); }},
        {"download_lv", "download_pm", [&] { program.showDownloads(); }},
    };
    const QKeyCombination keys[] = {QKeyCombination(Qt::Key_Menu),
                                    QKeyCombination(Qt::ShiftModifier, Qt::Key_F10)};
    window().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window()));
    for (const Case& c : lists) {
        for (const QKeyCombination key : keys) {
            SCOPED_TRACE(std::string(c.list) + " " + QKeySequence(key).toString().toStdString());
            c.show();
            auto* list = named<QTreeView>(&window(), c.list);
            ASSERT_TRUE(list && list->isVisible());
            ASSERT_GE(list->model()->rowCount(), 2);
            list->setFocus();
            // Row 1 current but not selected: the key selects it, as a right click would.
            list->selectionModel()->clearSelection();
            list->selectionModel()->setCurrentIndex(list->model()->index(1, 1),
                                                    QItemSelectionModel::NoUpdate);
            QTest::keyClick(list, key.key(), key.keyboardModifiers());
            QWidget* popup = QApplication::activePopupWidget();
            ASSERT_NE(popup, nullptr) << "no menu opened";
            EXPECT_EQ(popup->objectName(), QString::fromLatin1(c.menu));
            const QRect row = list->visualRect(list->model()->index(1, 1));
            EXPECT_EQ(popup->pos(), list->viewport()->mapToGlobal(row.center()))
                << "the menu is not at the row";
            QList<int> selected;
            for (const QModelIndex& index : list->selectionModel()->selectedRows())
                selected << index.row();
            EXPECT_EQ(selected, QList<int>{1});
            if (QString::fromLatin1(c.menu) == QLatin1String("list_pm")) {
                // The song menu's captions name the row's singer.
                const QString singer = list->model()->index(1, 2).data().toString();
                EXPECT_TRUE(named<QAction>(popup, "N28")->text().contains(singer))
                    << named<QAction>(popup, "N28")->text().toStdString();
            }
            popup->close();
        }
    }
}

}  // namespace
}  // namespace tb::gui
