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
#include "support/testprogram.h"

#include <gtest/gtest.h>
#include <QImage>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTextDocument>

#include <atomic>
#include <chrono>
#include <thread>

namespace tb::gui {
namespace {

using fixtures::waitFor;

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

class BannerTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto& s = server.server();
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
        s.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("gone", "text/html");
        });
        s.Get("/empty",
              [](const httplib::Request&, httplib::Response& res) { res.set_content("", "text/html"); });
        s.Get("/huge", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(10 << 20, 'a'), "text/html");
        });
        s.Get("/stalled", [this](const httplib::Request&, httplib::Response& res) {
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
        server.start();
        ASSERT_TRUE(run.create());
        view = run.window().ui().banner;
        ASSERT_TRUE(view);
    }
    void TearDown() override {
        release = true;
        run.program.reset();
        server.stop();
    }

    // Asks for `path` the way a successful login does, over a marker page, and waits for
    // the answer to replace the marker.
    void requestBanner(const std::string& path) {
        view->showPage(QStringLiteral("<title>marker</title>marker"), QUrl(QStringLiteral("http://marker/")));
        emit run.program->loginDialog()->bannerRequested(QString::fromStdString(server.base() + path));
        ASSERT_TRUE(waitFor([&] { return !view->toPlainText().contains(QStringLiteral("marker")); })) << path;
    }

    fixtures::LoopbackServer server;
    test::TestProgram run;
    BannerView* view = nullptr;
    std::atomic<bool> release{false};
    std::atomic<int> pictures{0};
};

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
    EXPECT_EQ(pictures.load(), 0) << "nothing of the page is fetched without a click";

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
    run.program->banner().setTimeLimit(1500);
    for (const char* path : {"error-title", "unable", "missing", "empty", "huge", "stalled"}) {
        requestBanner(path);
        EXPECT_TRUE(view->showsLocalPage()) << path;
        EXPECT_TRUE(view->toPlainText().contains(QStringLiteral("Lyrafon"))) << path;
    }
    // Nothing listens: the same.
    view->showPage(QStringLiteral("marker"), QUrl(QStringLiteral("http://marker/")));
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

    view->showLocalPage();
    EXPECT_TRUE(image(inside));
    EXPECT_FALSE(image(outside));

    view->showPage(QStringLiteral("<img src=\"top.png\">"), QUrl(QStringLiteral("http://127.0.0.1/")));
    EXPECT_FALSE(image(inside));
    EXPECT_FALSE(image(outside));
}

TEST(Banner, TheDemoServicePageShowsAfterLogin) {
    fixtures::DemoService service;
    test::TestProgram run;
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
