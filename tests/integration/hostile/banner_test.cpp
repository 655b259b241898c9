// The banner strip meets pages and pictures made to hold the UI thread: layout that doubles
// with each level of tables, nesting deep enough to end a recursive layout, spans, and
// pictures within every bound of bytes and area that take seconds to decode. The window
// keeps ticking: a page past the page bounds gives the local page, a picture past the
// decoder's is left out, and the longest pause of the UI thread is recorded.

#include "core/shell/banner.h"
#include "app/config/logindialog.h"
#include "app/shell/bannerview.h"
#include "app/shell/mainwindow.h"
#include "app/shell/mainwindowui.h"
#include "fixtures/loopbackserver.h"
#include "fixtures/waitfor.h"
#include "platform/bannerpicture.h"
#include "support/testprogram.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QImage>
#include <QImageWriter>
#include <QTextDocument>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <ostream>
#include <string>

namespace tb::hostile {
namespace {

std::string repeated(const std::string& text, int n) {
    std::string out;
    out.reserve(text.size() * size_t(n));
    for (int i = 0; i < n; ++i)
        out += text;
    return out;
}

// A progressive JPEG as large as the decoder takes followed by empty scans up to `size`
// bytes: each scan one more pass of the decoder over the whole picture.
std::string manyScans(qsizetype size) {
    QImage image(platform::BannerPicture::kMaxSide, platform::BannerPicture::kMaxSide, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setProgressiveScanWrite(true);
    writer.setQuality(1);
    writer.write(image);
    const qsizetype scan = bytes.lastIndexOf(QByteArray("\xFF\xDA", 2));
    const int length = (uchar(bytes[scan + 2]) << 8) | uchar(bytes[scan + 3]);
    const QByteArray header = bytes.mid(scan, 2 + length);
    bytes.insert(bytes.size() - 2, header.repeated((size - bytes.size()) / header.size()));
    return bytes.toStdString();
}

// A picture at the decoder's bound, small as a file: one colour.
std::string bigPng() {
    QImage image(platform::BannerPicture::kMaxSide, platform::BannerPicture::kMaxSide, QImage::Format_RGB32);
    image.fill(Qt::green);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

std::string tallPng() {
    // A million rows: as high as the PNG library goes, a quarter of the area bound.
    QImage image(1, 1000000, QImage::Format_Mono);
    image.fill(1);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

struct BannerCase {
    const char* name;
    std::string page;  // what the service sends as the banner page
    bool local;        // the local page shows for it
    int pictures = 0;  // the pictures it names that the service has
};

void PrintTo(const BannerCase& c, std::ostream* out) {
    *out << c.name;
}

// Sixteen addresses of the same picture.
std::string largestPictures() {
    std::string page;
    for (int i = 0; i < 16; ++i)
        page += "<img src=\"big.png?" + std::to_string(i) + "\">";
    return page;
}

std::vector<BannerCase> cases() {
    return {
        {"TablesInTables", "<title>t</title>" + repeated("<table><tr><td>", 24) + "x", true},
        {"NestingToTheStacksEnd", repeated("<table><tr><td>", 7900), true},
        {"Divs", repeated("<div>", 23822) + "x", true},
        {"Lists", repeated("<ul><li>", 3000) + "x", true},
        {"Spans",
         "<title>s</title><table><tr><td colspan=30000>x</td></tr><tr>" + repeated("<td>y", 60) + "</table>",
         false},
        {"LongText", "<title>l</title>" + std::string(200000, 'x'), true},
        {"Pictures",
         "<title>p</title><img src=\"scans1.jpg\"><img src=\"scans2.jpg\"><img src=\"scans3.jpg\">"
         "<img src=\"tall.png\">图",
         false, 4},
        // As many pictures as the banner fetches, each as large as the decoder takes: each
        // one laid out and drawn in its own turn of the UI thread.
        {"LargestPictures", "<title>b</title>" + largestPictures() + "图", false, 16},
    };
}

class BannerFaults : public testing::TestWithParam<BannerCase> {
protected:
    void SetUp() override {
        site.server().Get("/page", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content(GetParam().page, "text/html; charset=GBK");
        });
        site.server().Get(R"(/scans\d\.jpg)", [this](const httplib::Request&, httplib::Response& res) {
            ++pictures;
            res.set_content(scans, "image/jpeg");
        });
        site.server().Get("/big.png", [this](const httplib::Request&, httplib::Response& res) {
            ++pictures;
            res.set_content(big, "image/png");
        });
        site.server().Get("/tall.png", [this](const httplib::Request&, httplib::Response& res) {
            ++pictures;
            res.set_content(tall, "image/png");
        });
        site.start();
        ASSERT_TRUE(run.create());
        run.program->hosts().siteBase = QString::fromStdString(site.base());
        run.program->hosts().fileBase = QString::fromStdString(site.base());
        view = run.window().ui().banner;
        run.window().resize(796, 595);
        run.window().show();
    }
    void TearDown() override {
        run.program.reset();
        site.stop();
    }

    const std::string scans = manyScans(262142);
    const std::string tall = tallPng();
    const std::string big = bigPng();
    fixtures::LoopbackServer site;
    test::TestProgram run;
    gui::BannerView* view = nullptr;
    std::atomic<int> pictures{0};
};

TEST_P(BannerFaults, TheWindowKeepsTickingAndAFailedPageGivesTheLocalOne) {
    const BannerCase& c = GetParam();
    ASSERT_LE(scans.size(), size_t(shell::Banner::kPictureLimit));
    view->showPage(QStringLiteral("<title>marker</title>marker"), QUrl(QStringLiteral("http://marker/")));

    // Ticks on the UI thread from the request on; the longest pause between two ticks.
    qint64 longestGap = 0;
    QElapsedTimer sinceTick;
    QTimer ticker;
    ticker.setInterval(5);
    QObject::connect(&ticker, &QTimer::timeout,
                     [&] { longestGap = std::max(longestGap, sinceTick.restart()); });
    sinceTick.start();
    ticker.start();
    emit run.program->loginDialog()->bannerRequested(QString::fromStdString(site.base() + "page"));
    ASSERT_TRUE(fixtures::waitFor([&] { return !view->toPlainText().contains(QStringLiteral("marker")); }));
    // The pictures come and are decoded, or refused, meanwhile.
    if (c.pictures > 0) {
        ASSERT_TRUE(fixtures::waitFor([&] { return pictures.load() == c.pictures; }));
    }
    fixtures::runFor(1500);
    ticker.stop();

    EXPECT_EQ(view->showsLocalPage(), c.local);
    for (const char* picture : {"scans1.jpg", "tall.png"}) {
        const QVariant shown = view->document()->resource(
            QTextDocument::ImageResource, QUrl(QString::fromStdString(site.base() + picture)));
        EXPECT_FALSE(shown.value<QImage>().width() > 0) << picture;
    }
    // How smooth the window stays is measured, not asserted: a loaded machine decides it.
    // A pause of seconds is what the page was made for.
    testing::Test::RecordProperty("longest_ui_gap_ms", int(longestGap));
    std::printf("[ banner %s ] longest UI gap %lld ms\n", c.name, static_cast<long long>(longestGap));
    EXPECT_LT(longestGap, 1500) << "the UI thread stood still over the banner";
}

INSTANTIATE_TEST_SUITE_P(Banner, BannerFaults, testing::ValuesIn(cases()),
                         [](const testing::TestParamInfo<BannerCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace tb::hostile
