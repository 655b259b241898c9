// The banner's service page rewritten before it is laid out: pages past the bounds are
// refused, every number that sets a layout's cost is clamped, and what is kept reads the same.

#include "core/shell/bannerpage.h"

#include <gtest/gtest.h>

#include <ostream>

inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.left(200).toStdString() << '"';
}

namespace tb::shell {
namespace {

QString repeated(const QString& text, int n) {
    return text.repeated(n);
}

QString nestedTables(int levels) {
    return repeated(QStringLiteral("<table><tr><td>"), levels) + u'x' +
           repeated(QStringLiteral("</td></tr></table>"), levels);
}

TEST(BannerPage, PagesPastTheBoundsAreRefused) {
    const struct {
        const char* name;
        QString html;
    } cases[] = {
        // Layout time doubles with each level of tables: 24 levels in 819 bytes.
        {"24 nested tables", nestedTables(24)},
        {"4 nested tables", nestedTables(BannerPage::kMaxTableDepth + 1)},
        // Deep enough to overflow the stack of whoever lays it out, within the page limit.
        {"7900 nested tables", repeated(QStringLiteral("<table><tr><td>"), 7900)},
        {"unclosed tables", repeated(QStringLiteral("<table><td>"), 20)},
        {"23822 divs", repeated(QStringLiteral("<div>"), 23822) + u'x'},
        {"17 divs", repeated(QStringLiteral("<div>"), BannerPage::kMaxDepth + 1)},
        {"nested lists", repeated(QStringLiteral("<ul><li>"), 4) + u'x'},
        {"many lists", repeated(QStringLiteral("<ul><li>"), 3000) + u'x'},
        {"many cells", QStringLiteral("<table><tr>") + repeated(QStringLiteral("<td>x"), 65) + "</table>"},
        {"many elements", repeated(QStringLiteral("<b>x</b>"), 200)},
        // A cell counts by the grid its spans take.
        {"spans", QStringLiteral("<table><tr>") + repeated(QStringLiteral("<td rowspan=9 colspan=9>x"), 5) +
                      "</table>"},
        {"long text", QString(BannerPage::kMaxText + 1, u'x')},
        {"text in runs", repeated(QStringLiteral("<br>") + QString(100, u'y'), 41)},
    };
    for (const auto& c : cases)
        EXPECT_FALSE(BannerPage::rewrite(c.html).has_value()) << c.name;
}

TEST(BannerPage, WhatSetsTheCostIsClampedAndTheRestLeftOut) {
    const struct {
        const char* html;
        const char* rewritten;
    } cases[] = {
        {"<table><tr><td colspan=30000 rowspan=\"100000\">x</td></tr></table>",
         "<table><tr><td colspan=\"4\" rowspan=\"4\">x</td></tr></table>"},
        {"<img width=60000 height='60000%' src=\"a.png\" onerror=alert(1)>",
         "<img height=\"100%\" src=\"a.png\" width=\"1024\">"},
        // A width without a height: Qt's layout of such a placeholder beside text ran for minutes.
        {"<img width=1024 src=a.png>", "<img src=\"a.png\">"},
        {"<img height=9999 src=a.png><td height=9999>", "<img height=\"120\" src=\"a.png\">"},
        {"<table cellpadding=50000 width=100000 border=3><tr><td>x",
         "<table cellpadding=\"16\" width=\"1024\" border=\"3\"><tr><td>x</td></tr></table>"},
        {"<p style='font-size:5000px;letter-spacing:9999px'>x</p>", "<p>x</p>"},
        {"<style>p{font-size:5000px}</style><script>document.write('<table>')</script>x", "x"},
        {"<!-- <table> -->a<!doctype html><?xml x?>b", "ab"},
        {"<font color=\"#ff0000\" size=\"+2\" face=x>t</font><font color=\"red;x:y\">u",
         "<font color=\"#ff0000\" size=\"+2\">t</font><font>u</font>"},
        {"<a href=\"/s.htm?id=7&amp;x=1\">s</a><a href='x\"y'>z</a>",
         "<a href=\"/s.htm?id=7&amp;x=1\">s</a><a href=\"xy\">z</a>"},
        {"<td>lonely</td><tr>row</tr><li>item", "lonelyrowitem"},
        {"<table><tr><td>a<td>b<tr><td>c</table>",
         "<table><tr><td>a</td><td>b</td></tr><tr><td>c</td></tr></table>"},
        {"<div><table><tr><td></div>x</table>y</div>", "<div><table><tr><td>x</td></tr></table>y</div>"},
        {"a < b > c", "a &lt; b > c"},
        {"<iframe src=x><b>hidden</b></iframe><object>o</object>shown", "shown"},
        // Found by the fuzzer: a quote never closed takes the rest of the page.
        {"\xDB<a href=\"/x >", "\xDB<a href=\"/x\"></a>"},
    };
    for (const auto& c : cases) {
        const auto rewritten = BannerPage::rewrite(QString::fromUtf8(c.html));
        ASSERT_TRUE(rewritten) << c.html;
        EXPECT_EQ(*rewritten, QString::fromUtf8(c.rewritten)) << c.html;
        EXPECT_EQ(BannerPage::rewrite(*rewritten), rewritten) << "a rewritten page rewrites to itself";
    }
}

TEST(BannerPage, TheServicesPagesKeepTheirLookAndTitle) {
    const QString page = QString::fromUtf8(
        "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=GBK\">"
        "<title>Lyrafon 今日新歌</title></head>\r\n"
        "<body bgcolor=\"#24324a\"><table width=\"100%\" height=\"60\" cellpadding=\"6\"><tr>"
        "<td><font color=\"#ffd479\" size=\"4\"><b>今日新歌</b></font><br><font color=\"#e8eef8\">"
        "《晴天》周杰伦</font></td><td align=\"right\"><a href=\"http://127.0.0.1/\"><font color=\"#9cc3ff\">"
        "访问Lyrafon网站</font></a></td></tr></table></body></html>\r\n");
    const auto rewritten = BannerPage::rewrite(page);
    ASSERT_TRUE(rewritten);
    EXPECT_EQ(*rewritten,
              QString::fromUtf8(
                  "<html><head><title>Lyrafon 今日新歌</title></head>\r\n"
                  "<body bgcolor=\"#24324a\"><table width=\"100%\" height=\"60\" cellpadding=\"6\"><tr>"
                  "<td><font color=\"#ffd479\" size=\"4\"><b>今日新歌</b></font><br><font "
                  "color=\"#e8eef8\">《晴天》周杰伦</font></td><td align=\"right\"><a "
                  "href=\"http://127.0.0.1/\"><font color=\"#9cc3ff\">访问Lyrafon网站</font></a></td>"
                  "</tr></table></body></html>\r\n"));
    // Pictures past those the banner fetches are left out.
    EXPECT_EQ(BannerPage::rewrite(repeated(QStringLiteral("<img src=a.png>"), 40)),
              repeated(QStringLiteral("<img src=\"a.png\">"), BannerPage::kMaxImages));
    // At the bounds, not past them.
    EXPECT_TRUE(BannerPage::rewrite(nestedTables(BannerPage::kMaxTableDepth)));
    EXPECT_TRUE(BannerPage::rewrite(QString(BannerPage::kMaxText, u'x')));
    EXPECT_TRUE(BannerPage::rewrite(QStringLiteral("<table><tr>") +
                                    repeated(QStringLiteral("<td>x"), BannerPage::kMaxCells) + "</table>"));
}

}  // namespace
}  // namespace tb::shell
