// The banner strip over real loopback HTTP: the local page at start, the service page after
// login, the error-title rule, and every way a page can fail giving the local page back.

#include "core/shell/banner.h"
#include "app/config/logindialog.h"
#include "app/shell/bannerview.h"
#include "app/shell/mainwindow.h"
#include "app/shell/program.h"
#include "base/gbk.h"
#include "fixtures/demoservice.h"
#include "fixtures/loopbackserver.h"
#include "fixtures/waitfor.h"
#include "platform/bannerpicture.h"
#include "support/testprogram.h"

#include <gtest/gtest.h>
#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>

#include <atomic>
#include <chrono>
#include <thread>

namespace tb::gui {
namespace {

using fixtures::waitFor;

// Each row pairs a title with whether isErrorTitle must flag it, including the empty title.
TEST(BannerTitle, ErrorTitlesAreRecognised) {
    const struct {
        const char* title;
        bool error;
    } table[] = {
        {"Lyrafon 今日新歌", false},  {"", false},
        {"HTTP 404 Not Found", true}, {"403 Forbidden", true},
        {"找不到服务器", true},       {"无法显示网页", true},
        {"第4 0期", false},           {"2040年的歌", true},  // the rule looks at the text only
    };
    for (const auto& row : table)
        EXPECT_EQ(shell::Banner::isErrorTitle(QString::fromUtf8(row.title)), row.error) << row.title;
}

// Relative sources resolve against the page URL, and a host counts only together with its port.
// Only img src and td background are taken, entities are decoded and duplicates are kept once.
// Other schemes, tags and attributes give nothing.
TEST(BannerPictures, OnlyPicturesOfTheServiceHostsAreTaken) {
    const QUrl page(QStringLiteral("http://site.example:8390/tonebrook3.0/get_need.php"));
    const QStringList hosts{QStringLiteral("site.example:8390"), QStringLiteral("files.example:80")};
    const struct {
        const char* html;
        QStringList taken;
    } table[] = {
        {"<img src=\"a.png\">", {"http://site.example:8390/tonebrook3.0/a.png"}},
        {"<IMG SRC='/b.gif' width=20>", {"http://site.example:8390/b.gif"}},
        {"<img alt=x src=http://files.example/c.jpg>", {"http://files.example/c.jpg"}},
        {"<td background=\"/bg.png\">", {"http://site.example:8390/bg.png"}},
        {"<img src=\"/d.png?x=1&amp;y=2\">", {"http://site.example:8390/d.png?x=1&y=2"}},
        {"<img src=\"http://elsewhere.example/e.png\">", {}},
        {"<img src=\"http://site.example/f.png\">", {}},  // another port is another host
        {"<img src=\"file:///etc/passwd\"><img src=\"javascript:alert(1)\">", {}},
        {"<script src=\"/x.js\"></script><iframe src=\"/f.htm\"></iframe><link href=\"/s.css\">", {}},
        {"<img data-src=\"/g.png\"><img src=\"\">", {}},
        {"<img src=\"/h.png\"><img src=\"/h.png\">", {"http://site.example:8390/h.png"}},
    };
    for (const auto& row : table)
        EXPECT_EQ(shell::Banner::pictureAddresses(QString::fromUtf8(row.html), page, hosts), row.taken)
            << row.html;

    QString many;
    for (int i = 0; i < 100; ++i)
        many += QStringLiteral("<img src=\"/p%1.png\">").arg(i);
    // One hundred distinct pictures are cut to kMaxPictures.
    EXPECT_EQ(shell::Banner::pictureAddresses(many, page, hosts).size(), shell::Banner::kMaxPictures);
}

class BannerTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto& s = server.server();
        // The page is GBK-encoded and its picture points at the loopback server, which is not a
        // service host. pictures must therefore stay at 0.
        s.Get("/good", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content(base::toGbk("<html><head><title>今日推荐</title></head><body>新歌速递"
                                        "<a href=\"/song.htm?id=7\">听听看</a>"
                                        "<img src=\"" +
                                        server.base() + "pic.png\"></body></html>"),
                            "text/html; charset=GBK");
        });
        s.Get("/utf8", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(
                "<html><head><meta charset=\"utf-8\"><title>好</title></head><body>统一码横幅</body>"
                "</html>",
                "text/html");
        });
        // Counts every fetch of the picture.
        s.Get("/pic.png", [this](const httplib::Request&, httplib::Response& res) {
            ++pictures;
            res.set_content("x", "image/png");
        });
        s.Get("/error-title", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(
                base::toGbk("<html><head><title>HTTP 404 找不到文件</title></head><body>错误页</body>"
                            "</html>"),
                "text/html; charset=GBK");
        });
        s.Get("/unable", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(base::toGbk("<title>无法显示网页</title>错误页"), "text/html; charset=GBK");
        });
        // A 404 status with a body; the status alone must fail the page.
        s.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("gone", "text/html");
        });
        // Past the page's bounds: tables in tables, too many cells.
        s.Get("/deep", [](const httplib::Request&, httplib::Response& res) {
            std::string page = "<title>deep</title>";
            // Leaves six nested tables open.
            for (int i = 0; i < 6; ++i)
                page += "<table><tr><td>";
            res.set_content(page + "deep", "text/html");
        });
        s.Get("/cells", [](const httplib::Request&, httplib::Response& res) {
            std::string page = "<title>cells</title><table><tr>";
            // One row of 100 cells, each with a colspan of 30000.
            for (int i = 0; i < 100; ++i)
                page += "<td colspan=30000>c</td>";
            res.set_content(page + "</tr></table>", "text/html");
        });
        s.Get("/empty",
              [](const httplib::Request&, httplib::Response& res) { res.set_content("", "text/html"); });
        s.Get("/huge", [](const httplib::Request&, httplib::Response& res) {
            // 10 << 20 is 10,485,760 bytes.
            res.set_content(std::string(10 << 20, 'a'), "text/html");
        });
        s.Get("/stalled", [this](const httplib::Request&, httplib::Response& res) {
            // The first chunk sends a title and part of a body. The provider then holds until the
            // test sets release or the client goes, and returning false ends the stream.
            res.set_chunked_content_provider("text/html", [this](size_t offset, httplib::DataSink& sink) {
                if (offset == 0) {
                    const std::string head = "<html><head><title>slow</title></head><body>slow";
                    return sink.write(head.data(), head.size());
                }
                // Never finishes until the test ends.
                while (!release && sink.is_writable())
                    std::this_thread::sleep_for(std::chrono::milliseconds(20));
                return false;
            });
        });
        // The server must be running before the program is created.
        server.start();
        ASSERT_TRUE(run.create());
        view = run.window().ui().banner;
        ASSERT_TRUE(view);
    }
    void TearDown() override {
        // release is set first, so the stalled provider's loop exits and the server can stop. The
        // program goes before the server.
        release = true;
        run.program.reset();
        server.stop();
    }

    // Asks for `path` the way a successful login does, over a marker page, and waits for
    // the answer to replace the marker.
    void requestBanner(const std::string& path) {
        // The marker makes the wait below notice a new page even when the answer is the local
        // page.
        view->showPage(QStringLiteral("<title>marker</title>marker"), QUrl(QStringLiteral("http://marker/")));
        // Emits the login dialog's signal, as a successful login does.
        emit run.program->loginDialog()->bannerRequested(QString::fromStdString(server.base() + path));
        ASSERT_TRUE(waitFor([&] { return !view->toPlainText().contains(QStringLiteral("marker")); })) << path;
    }

    fixtures::LoopbackServer server;
    test::TestProgram run;
    BannerView* view = nullptr;
    // Read on the server's thread, hence atomic.
    std::atomic<bool> release{false};
    std::atomic<int> pictures{0};
};

// Encodes an image as PNG in memory.
QByteArray pngOf(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A progressive JPEG with `extra` empty scans before its end: each one more pass of the
// decoder over the whole picture.
QByteArray progressiveJpeg(const QImage& image, int extra) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setProgressiveScanWrite(true);
    writer.write(image);
    // 0xFF 0xDA is the JPEG start-of-scan marker; this finds the last one.
    const qsizetype scan = bytes.lastIndexOf(QByteArray("\xFF\xDA", 2));
    // The big-endian length after the marker counts its own two bytes but not the scan data.
    const int length = (uchar(bytes[scan + 2]) << 8) | uchar(bytes[scan + 3]);
    // The marker plus its header, without any scan data. If length were 12, each copy would be 14
    // bytes.
    const QByteArray header = bytes.mid(scan, 2 + length);
    // Inserted before the last two bytes, the end-of-image marker, `extra` times.
    bytes.insert(bytes.size() - 2, header.repeated(extra));
    return bytes;
}

// Red pixels in what the strip shows.
int redPixels(BannerView& view) {
    // Grabs what the viewport shows and counts the pixels that are strongly red (red above 200,
    // green and blue below 60).
    const QImage shown = view.viewport()->grab().toImage();
    int n = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x) {
            const QColor c = shown.pixelColor(x, y);
            n += c.red() > 200 && c.green() < 60 && c.blue() < 60;
        }
    return n;
}

TEST(BannerPictures, TheDecoderCountsAJpegsScansFirst) {
    QImage image(64, 64, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray baseline;
    QBuffer buffer(&baseline);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(image.save(&buffer, "JPEG"));
    using platform::BannerPicture;
    // A baseline JPEG has one scan.
    EXPECT_EQ(BannerPicture::jpegScans(baseline), 1);
    const int progressive = BannerPicture::jpegScans(progressiveJpeg(image, 0));
    EXPECT_GT(progressive, 1);
    EXPECT_LE(progressive, BannerPicture::kMaxScans);
    EXPECT_FALSE(BannerPicture::decode(progressiveJpeg(image, 0)).isNull());
    const QByteArray many = progressiveJpeg(image, BannerPicture::kMaxScans);
    // The progressive file already has more than one scan, so it now holds more than kMaxScans +
    // 1. The count still reads kMaxScans + 1, because counting stops once past the limit.
    EXPECT_EQ(BannerPicture::jpegScans(many), BannerPicture::kMaxScans + 1);
    EXPECT_TRUE(BannerPicture::decode(many).isNull());
    // Without its last two bytes (the end marker) the file has no end, giving -1.
    EXPECT_EQ(BannerPicture::jpegScans(baseline.left(baseline.size() - 2)), -1) << "no end";
    EXPECT_EQ(BannerPicture::jpegScans(pngOf(image)), -1);
    // A scan marker with no length to read gives -1.
    EXPECT_EQ(BannerPicture::jpegScans(QByteArray("\xFF\xD8\xFF\xDA\xFF\xFF", 6)), -1);
    // Each side on its own.
    constexpr int side = BannerPicture::kMaxSide;
    EXPECT_FALSE(BannerPicture::decode(pngOf(QImage(side, side, QImage::Format_Mono))).isNull());
    EXPECT_TRUE(BannerPicture::decode(pngOf(QImage(side + 1, 1, QImage::Format_Mono))).isNull());
    EXPECT_TRUE(BannerPicture::decode(pngOf(QImage(1, side + 1, QImage::Format_Mono))).isNull());
    EXPECT_TRUE(BannerPicture::decode("not a picture").isNull());
}

TEST(BannerPictures, TheServicePageShowsItsOwnPicturesWithinBounds) {
    fixtures::LoopbackServer site;
    fixtures::LoopbackServer elsewhere;
    std::atomic<int> foreign{0}, scripts{0}, huge{0}, many{0};
    QImage redImage(24, 24, QImage::Format_RGB32);
    redImage.fill(Qt::red);
    const std::string red = pngOf(redImage).toStdString();
    // 6000 × 6000 = 36,000,000 pixels, which compress to a small PNG.
    QImage wide(6000, 6000, QImage::Format_Mono);  // a small file that unpacks to 36 M pixels
    wide.fill(0);
    const std::string bomb = pngOf(wide).toStdString();
    // It stays under the byte limit, so only the pixel bound can stop it.
    ASSERT_LT(bomb.size(), size_t(shell::Banner::kPictureLimit));
    // Valid PNG bytes followed by 100 KiB of zeros.
    const std::string png100k = red + std::string(100 * 1024, '\0');  // a PNG with trailing bytes

    auto& s = site.server();
    const std::string page =
        "<html><head><title>今日推荐</title></head><body>"
        "<img src=\"red.png\"><img src=\"" +
        elsewhere.base() +
        "far.png\"><script src=\"evil.js\"></script>"
        "<img src=\"hop.png\"><img src=\"tall.png\"><img src=\"scans.jpg\">"
        "<img src=\"huge.png\"><img src=\"bomb.png\">横幅</body></html>";
    // Within every bound of bytes and of area, but not of work: one pixel wide and a million
    // high (as high as the PNG library goes), or a JPEG of hundreds of scans.
    QImage tallImage(1, 1000000, QImage::Format_Mono);
    tallImage.fill(1);
    const std::string tall = pngOf(tallImage).toStdString();
    ASSERT_LT(tall.size(), size_t(shell::Banner::kPictureLimit));
    QByteArray tallBytes = QByteArray::fromStdString(tall);
    QBuffer tallBuffer(&tallBytes);
    tallBuffer.open(QIODevice::ReadOnly);
    // QImageReader reports the size without decoding it.
    ASSERT_EQ(QImageReader(&tallBuffer).size(), QSize(1, 1000000))
        << "a picture the old area bound let through";
    // 300 extra empty scans, still under the byte limit.
    const QByteArray scans = progressiveJpeg(redImage, 300);
    ASSERT_LT(scans.size(), shell::Banner::kPictureLimit);
    s.Get("/pictures", [&](const httplib::Request&, httplib::Response& res) {
        res.set_content(base::toGbk(page), "text/html; charset=GBK");
    });
    s.Get("/red.png",
          [&](const httplib::Request&, httplib::Response& res) { res.set_content(red, "image/png"); });
    // A picture of the service's host that moves to another host.
    s.Get("/hop.png", [&](const httplib::Request&, httplib::Response& res) {
        res.set_redirect(elsewhere.base() + "far.png");
    });
    s.Get("/tall.png",
          [&](const httplib::Request&, httplib::Response& res) { res.set_content(tall, "image/png"); });
    s.Get("/scans.jpg", [&](const httplib::Request&, httplib::Response& res) {
        res.set_content(scans.toStdString(), "image/jpeg");
    });
    s.Get("/bomb.png",
          [&](const httplib::Request&, httplib::Response& res) { res.set_content(bomb, "image/png"); });
    s.Get("/evil.js", [&](const httplib::Request&, httplib::Response& res) {
        ++scripts;
        res.set_content("alert(1)", "text/javascript");
    });
    s.Get("/huge.png", [&](const httplib::Request&, httplib::Response& res) {
        ++huge;
        // 2 << 20 is 2,097,152 bytes; the check below expects the byte limit to refuse it.
        res.set_content(std::string(2 << 20, 'x'), "image/png");
    });
    std::string manyPage = "<html><body>";
    for (int i = 0; i < 40; ++i)
        manyPage += "<img src=\"n" + std::to_string(i) + ".png\">";
    manyPage += "多图</body></html>";
    s.Get("/many", [&](const httplib::Request&, httplib::Response& res) {
        res.set_content(base::toGbk(manyPage), "text/html");
    });
    // One route serves all forty pictures and counts every fetch.
    s.Get(R"(/n\d+\.png)", [&](const httplib::Request&, httplib::Response& res) {
        ++many;
        res.set_content(png100k, "image/png");
    });
    elsewhere.server().Get("/far.png", [&](const httplib::Request&, httplib::Response& res) {
        ++foreign;
        res.set_content(red, "image/png");
    });
    site.start();
    elsewhere.start();

    test::TestProgram run;
    ASSERT_TRUE(run.create());
    // The service lives on the loopback site.
    run.program->hosts().siteBase = QString::fromStdString(site.base());
    run.program->hosts().fileBase = QString::fromStdString(site.base()) + QStringLiteral("files/");
    BannerView* view = run.window().ui().banner;
    run.window().resize(796, 595);
    run.window().show();

    const QString address = QString::fromStdString(site.base() + "pictures");
    emit run.program->loginDialog()->bannerRequested(address);
    ASSERT_TRUE(waitFor([&] { return view->toPlainText().contains(QStringLiteral("横幅")); }));
    const QUrl redUrl(QString::fromStdString(site.base() + "red.png"));
    ASSERT_TRUE(waitFor([&] { return redPixels(*view) > 0; })) << "the page's own picture shows";
    // huge.png is requested from the page, so the waits here let the fetches run before the
    // resources are read.
    ASSERT_TRUE(waitFor([&] { return huge.load() > 0; }));
    QTest::qWait(300);
    // At least half of the 24 × 24 = 576 pixels, so more than 288, must show red.
    EXPECT_GT(redPixels(*view), 24 * 24 / 2);
    const auto resource = [&](const std::string& path) {
        return view->document()->resource(QTextDocument::ImageResource,
                                          QUrl(QString::fromStdString(site.base() + path)));
    };
    EXPECT_EQ(resource("red.png").value<QImage>().size(), QSize(24, 24));
    EXPECT_FALSE(resource("bomb.png").value<QImage>().width() > 0) << "too many pixels";
    EXPECT_FALSE(resource("huge.png").value<QImage>().width() > 0) << "too many bytes";
    EXPECT_FALSE(resource("tall.png").value<QImage>().width() > 0) << "too high";
    EXPECT_FALSE(resource("scans.jpg").value<QImage>().width() > 0) << "too many scans";
    EXPECT_FALSE(resource("hop.png").value<QImage>().width() > 0) << "moved to another host";
    EXPECT_EQ(foreign.load(), 0) << "another host's picture is never fetched, nor followed to";
    EXPECT_EQ(scripts.load(), 0) << "a script is never fetched";

    emit run.program->loginDialog()->bannerRequested(QString::fromStdString(site.base() + "many"));
    ASSERT_TRUE(waitFor([&] { return view->toPlainText().contains(QStringLiteral("多图")); }));
    // Waits for at least 10 fetches, then a further 500 ms for the rest.
    ASSERT_TRUE(waitFor([&] { return many.load() >= 10; }));
    QTest::qWait(500);
    int shown = 0;
    for (int i = 0; i < 40; ++i)
        shown += resource("n" + std::to_string(i) + ".png").value<QImage>().width() > 0;
    // Integer division counts only pictures that fit whole in the allowance; a partial last
    // picture is dropped.
    const int fit = int(shell::Banner::kPicturesLimit / int64_t(png100k.size()));
    EXPECT_EQ(shown, fit) << "as many as fit in the allowance, each whole";
    // The number of fetches never goes past kMaxPictures, whatever the page lists.
    EXPECT_LE(many.load(), shell::Banner::kMaxPictures);

    // The handlers capture locals by reference, so the program goes before the servers stop.
    run.program.reset();
    site.stop();
    elsewhere.stop();
}

TEST_F(BannerTest, TheLocalPageShowsAtStart) {
    EXPECT_TRUE(view->showsLocalPage());
    EXPECT_TRUE(view->toPlainText().contains(QStringLiteral("Lyrafon")));
    EXPECT_EQ(view->objectName(), QStringLiteral("ad_web"));
}

TEST_F(BannerTest, AServicePageShowsAsTextAndItsLinksOpenInTheBrowser) {
    requestBanner("good");
    EXPECT_FALSE(view->showsLocalPage());
    EXPECT_TRUE(view->toPlainText().contains(QStringLiteral("新歌速递")));
    EXPECT_EQ(view->documentTitle(), QStringLiteral("今日推荐"));
    EXPECT_EQ(pictures.load(), 0) << "a picture of another host than the service's is not fetched";

    // The relative link resolves against the page's address and is opened on the desktop. The
    // javascript and file links open nothing.
    emit view->anchorClicked(QUrl(QStringLiteral("/song.htm?id=7")));
    emit view->anchorClicked(QUrl(QStringLiteral("javascript:alert(1)")));
    emit view->anchorClicked(QUrl(QStringLiteral("file:///etc/passwd")));
    EXPECT_EQ(run.desktop->requests,
              QStringList{QStringLiteral("open ") + QString::fromStdString(server.base()) + "song.htm?id=7"});
    EXPECT_FALSE(view->showsLocalPage()) << "a click never navigates the strip";

    requestBanner("utf8");
    EXPECT_TRUE(view->toPlainText().contains(QStringLiteral("统一码横幅")));
}

TEST_F(BannerTest, EveryFailureGivesTheLocalPage) {
    // A 1500 ms limit lets the stalled page fail quickly.
    run.program->banner().setTimeLimit(1500);
    for (const char* path :
         {"error-title", "unable", "missing", "empty", "huge", "stalled", "deep", "cells"}) {
        requestBanner(path);
        EXPECT_TRUE(view->showsLocalPage()) << path;
        EXPECT_TRUE(view->toPlainText().contains(QStringLiteral("Lyrafon"))) << path;
    }
    // Nothing listens: the same.
    view->showPage(QStringLiteral("marker"), QUrl(QStringLiteral("http://marker/")));
    // Fetching from a closed port is refused at once.
    run.program->banner().fetch(QStringLiteral("http://127.0.0.1:%1/x").arg(fixtures::closedPort()));
    ASSERT_TRUE(waitFor([&] { return view->showsLocalPage(); }));
}

TEST_F(BannerTest, AServicePageLoadsNoResourceTheLocalPageOnlyItsOwn) {
    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(Qt::red);
    const QString inside = run.dir.file(QStringLiteral("top.png"));
    ASSERT_TRUE(picture.save(inside));
    QTemporaryDir elsewhere;
    const QString outside = elsewhere.path() + QStringLiteral("/secret.png");
    ASSERT_TRUE(picture.save(outside));
    const auto image = [&](const QString& path) {
        const QVariant data =
            view->document()->resource(QTextDocument::ImageResource, QUrl::fromLocalFile(path));
        if (data.typeId() == QMetaType::QPixmap)
            return !data.value<QPixmap>().isNull();
        return QImage::fromData(data.toByteArray()).width() > 0;
    };

    // The local page may load files from the program's directory only.
    view->showLocalPage();
    EXPECT_TRUE(image(inside));
    EXPECT_FALSE(image(outside));

    // The relative source resolves against the http base, so no local file is read.
    view->showPage(QStringLiteral("<img src=\"top.png\">"), QUrl(QStringLiteral("http://127.0.0.1/")));
    EXPECT_FALSE(image(inside));
    EXPECT_FALSE(image(outside));
}

TEST(Banner, TheDemoServicePageShowsAfterLogin) {
    fixtures::DemoService service;
    test::TestProgram run;
    // The configuration must point at the demo service before the program is created.
    ASSERT_TRUE(fixtures::pointConfigAt(run.dir.path(), service));
    ASSERT_TRUE(run.create());
    BannerView* view = run.window().ui().banner;
    emit run.program->loginDialog()->bannerRequested(run.program->hosts().serviceBase + "get_need.php");
    ASSERT_TRUE(waitFor([&] { return !view->showsLocalPage(); }));
    EXPECT_TRUE(view->toPlainText().contains(QStringLiteral("今日新歌")));
    EXPECT_FALSE(shell::Banner::isErrorTitle(view->documentTitle()));
}

}  // namespace
}  // namespace tb::gui
