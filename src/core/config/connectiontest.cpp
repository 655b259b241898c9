/*
 * Runs the connection test on a worker: it fetches "test_net.php" under the service base through
 * the given proxy. It then hands the outcome back to the UI thread as a notice and re-enables the
 * dialog. The link lets queued steps reach the object only while it lives, and the destructor cuts
 * it.
 */
#include "core/config/connectiontest.h"

#include "base/gbk.h"
#include "core/ports/httpclient.h"
#include "core/shell/notices.h"
#include "core/shell/workers.h"

#include <functional>

namespace tb::config {

ConnectionTest::ConnectionTest(ports::HttpClient& loginHttp, shell::Workers& workers, shell::Notices& notices,
                               QObject* parent)
    : QObject(parent),
      http_(loginHttp),
      workers_(workers),
      notices_(notices),
      link_(Link::to(this)) {}

ConnectionTest::~ConnectionTest() {
    link_->cut();
}

// The proxy is enabled only when `ip` is non-empty. The URL and proxy are built here on the UI
// thread and captured by value. After a stop request the worker returns without handing back
// anything more.
void ConnectionTest::start(const QString& ip, int port) {
    ports::HttpClient* http = &http_;
    const std::string url = serviceBase_.toStdString() + "test_net.php";
    const ports::HttpProxy proxy{!ip.isEmpty(), ip.toStdString(), port};
    workers_.start([link = link_, http, url, proxy](std::stop_token stop) {
        link->handOver([](ConnectionTest& test) {
            emit test.noteChanged(QStringLiteral("正在测试网络连接，请稍候..."));
            emit test.dialogEnabled(false);
        });
        http->setProxy(proxy);
        ports::HttpRequest request;
        request.url = url;
        request.maxBody = ports::kWholeAnswerLimit;
        const ports::HttpResponse response = http->send(request, stop);
        if (stop.stop_requested())
            return;
        const bool answered = response.ok;
        const QString answer = answered ? QString::fromStdString(base::fromGbk(response.body)) : QString();
        if (stop.stop_requested())
            return;
        link->handOver([answered, answer](ConnectionTest& test) {
            if (answered) {
                test.notices_.setTestAnswer(answer);
                test.notices_.raise(shell::Notice::ConnectionTestAnswer);
            } else {
                test.notices_.raise(shell::Notice::ConnectionTestFailed);
            }
            emit test.dialogEnabled(true);
            emit test.noteChanged(QString());
        });
    });
}

}  // namespace tb::config
