// The favourites section: its rows, their colours, and playing a row.

#include "app/favourites/favouritesview.h"
#include "app/favourites/favouritedelegate.h"
#include "base/files.h"
#include "core/catalogue/section.h"
#include "panel.h"

#include <QTreeView>

#include <QTest>

#include <gtest/gtest.h>

namespace tb::gui {
namespace {

class FavouritesViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Row 0 ("a") and row 2 ("c") point at these two-second files, so playing either row gives
        // the player a path it can open. Row 3 points at a path that does not exist, and row 1 at
        // a remote address.
        local0 = panel.wav("a.wav", 2);
        local2 = panel.wav("c.wav", 2);
        // Bottom row first.
        const std::string lines =
            "0000000|d|s|a|/gone/d.wav\r\n"
            "0000000|c|s|a|" +
            local2.toStdString() +
            "\r\n"
            "8|b|s|a|vst://remotehost/music/b.wav\r\n"
            "0000000|a|s|a|" +
            local0.toStdString() + "\r\n";
        // The list is written into the Mls folder, so that folder has to exist before replaceFile
        // writes the file.
        std::filesystem::create_directories(panel.folder / "Mls");
        ASSERT_TRUE(base::replaceFile(panel.folder / "Mls" / "默认收藏夹.Mls", lines));
        // The current entry joins the first and last fields of the "b" line, "8" and its address.
        // That makes row 1 the playing row, whose colours the first test checks.
        panel.playback.current().entry = "8vst://remotehost/music/b.wav";
        view = std::make_unique<FavouritesView>(*panel.favouritesPage, panel.store, panel.playback,
                                                panel.catalogueState);
        // As the program does: the page and the status line follow the view.
        QObject::connect(view.get(), &FavouritesView::pageRequested,
                         [this](QWidget* page) { panel.shownPage = page; });
        // The connections are made before the calls below, so any page request or status text
        // those calls send is recorded in the panel.
        QObject::connect(view.get(), &FavouritesView::statusText, &panel.statusLine, &QLabel::setText);
        view->collectNames();
        view->loadCurrentList();
        panel.window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel.window));
        // showSection runs only after the window is exposed, so the later pixel grab reads a
        // viewport that has been painted.
        view->showSection();
    }
    // Reads the store's model directly; these are the same rows the tree view shows. Column 4
    // holds the source and column 2 the singer.
    QModelIndex index(int row, int column) const { return panel.store.rows().index(row, column); }

    test::Panel panel;
    QString local0, local2;
    // Declared after panel, the view is destroyed first, before the page, store and playback it
    // was built on.
    std::unique_ptr<FavouritesView> view;
};

TEST_F(FavouritesViewTest, RowsShowTheirSourceInTheirColours) {
    // The four rows in the status text are the four lines written in SetUp, counting the one whose
    // file is gone.
    EXPECT_EQ(panel.shownPage, panel.favouritesPage);
    EXPECT_EQ(panel.catalogueState.currentSection, catalogue::Favourites);
    EXPECT_EQ(panel.statusLine.text(), "　[我的收藏] : 当前收藏夹 【默认收藏夹】 共有4首");
    EXPECT_EQ(panel.favouritesPage->list()->model()->headerData(4, Qt::Horizontal).toString(), "歌曲来源");

    struct Case {
        QString source;
        QColor background, text;
    };
    // Rows 0 and 2 take the even ground and row 3 white. Row 1 overrides both ground and text
    // because it is playing.
    const QColor even(0xF7, 0xF5, 0xF3), grey(0x66, 0x66, 0x66);
    // Indexed by row: 0 is "a", 1 is "b" at its remote address, 2 is "c", and 3 is "d", which
    // still shows the local source though its file is missing.
    const Case cases[] = {
        {"本地硬盘", even, grey},
        // The playing row, whatever its position and source.
        {"Lyrafon", QColor(0xE4, 0xF1, 0xE2), QColor(0xD9, 0x35, 0x5E)},
        {"本地硬盘", even, grey},
        {"本地硬盘", Qt::white, grey},
    };
    // The style tints the focused current row; no row is current here.
    panel.favouritesPage->list()->selectionModel()->clearCurrentIndex();
    for (int row = 0; row < 4; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(index(row, 4).data().toString(), cases[row].source);
        // colours() reports what the delegate would use for this index; the grab below checks that
        // the same ground is really painted.
        const auto colours = FavouriteDelegate::colours(index(row, 2));
        EXPECT_EQ(colours.background, cases[row].background);
        EXPECT_EQ(colours.text, cases[row].text);
        // On screen: the far end of the singer cell is bare ground.
        const QRect cell = panel.favouritesPage->list()->visualRect(index(row, 2));
        const QImage shot = panel.favouritesPage->list()->viewport()->grab().toImage();
        // Sampled 3 pixels in from the right edge of the singer cell at its vertical centre, where
        // no text reaches.
        EXPECT_EQ(QColor(shot.pixel(cell.right() - 3, cell.center().y())), cases[row].background);
    }
}

TEST_F(FavouritesViewTest, DoubleClickAndEnterPlayTheRowAndMarkIt) {
    auto& rows = panel.store.rows();
    panel.favouritesPage->list()->setFocus();
    const QRect third = panel.favouritesPage->list()->visualRect(index(2, 1));
    QTest::mouseClick(panel.favouritesPage->list()->viewport(), Qt::LeftButton, {}, third.center());
    // The single click first makes row 2 current, as a user's would, before the double click plays
    // it.
    QTest::mouseDClick(panel.favouritesPage->list()->viewport(), Qt::LeftButton, {}, third.center());
    EXPECT_EQ(panel.playback.current().sourceList, catalogue::Favourites);
    EXPECT_EQ(panel.player.url(), local2);
    for (int row = 0; row < 4; ++row)
        EXPECT_EQ(rows.row(row).icon, row == 2 ? 1 : 0) << row;

    // Return plays the current index, so row 0 is made current first.
    panel.favouritesPage->list()->setCurrentIndex(index(0, 1));
    QTest::keyClick(panel.favouritesPage->list(), Qt::Key_Return);
    EXPECT_EQ(panel.player.url(), local0);
    // The now-playing text is built from the row's text fields. Every row has "s" and "a" in those
    // fields.
    EXPECT_EQ(panel.playback.current().nowPlaying, "s-a");
    for (int row = 0; row < 4; ++row)
        EXPECT_EQ(rows.row(row).icon, row == 0 ? 1 : 0) << row;

    // No list of this name was written in Mls, so switching loads no rows and the status line
    // reports the name with a count of 0.
    view->switchList("空的");
    EXPECT_EQ(rows.rowCount(), 0);
    EXPECT_EQ(panel.statusLine.text(), "　[我的收藏] : 当前收藏夹 【空的】 共有0首");
}

}  // namespace
}  // namespace tb::gui
