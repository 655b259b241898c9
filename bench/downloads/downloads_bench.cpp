// Download throughput over loopback: one 200 MiB file fetched by a transfer of the
// downloads and by `curl -o` from the same server in the same run; prints both and their
// ratio (goal: 0.9 or better). Run by hand, not in CI: bench_downloads [MiB]

#include "core/config/hosts.h"
#include "core/downloads/downloads.h"
#include "core/shell/notices.h"
#include "core/shell/workers.h"
#include "platform/curlhttpclient.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <httplib.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// Wall seconds since start, on the monotonic clock.
double seconds(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // With SIGPIPE ignored, a client that closes its connection mid-write gives the server a write
    // error instead of ending the process.
    std::signal(SIGPIPE, SIG_IGN);
    // The size is in MiB. atoi gives 0 for text that is not a number.
    const size_t mib = argc > 1 ? size_t(std::atoi(argv[1])) : 200;
    const std::string content(mib * 1024 * 1024, 'x');

    httplib::Server server;
    server.Get("/files/(.*)", [&](const httplib::Request& req, httplib::Response& res) {
        // Only the first range's start is used, and the ranges are cleared so the answer is shaped
        // only by the code here.
        size_t start = req.ranges.empty() ? 0 : size_t(req.ranges.front().first);
        const_cast<httplib::Request&>(req).ranges.clear();
        if (start > 0) {
            // For example, a resume at 1048576 of 209715200 bytes gets "bytes
            // 1048576-209715199/209715200".
            res.status = 206;
            res.set_header("Content-Range", "bytes " + std::to_string(start) + "-" +
                                                std::to_string(content.size() - 1) + "/" +
                                                std::to_string(content.size()));
        }
        // Sends the rest of the file from start+offset, at most 1 MiB (1<<20) per write.
        res.set_content_provider(content.size() - start, "application/octet-stream",
                                 [&, start](size_t offset, size_t length, httplib::DataSink& sink) {
                                     return sink.write(content.data() + start + offset,
                                                       std::min<size_t>(length, 1 << 20));
                                 });
    });
    // Binds a free loopback port, then waits until the listener thread runs, so the first request
    // is not refused.
    const int port = server.bind_to_any_port("127.0.0.1");
    std::thread listener([&] { server.listen_after_bind(); });
    while (!server.is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const std::string base = "http://127.0.0.1:" + std::to_string(port) + "/files/";

    QTemporaryDir dir;
    tb::platform::CurlHttpClient http;
    tb::shell::Workers workers;
    tb::shell::Notices notices;
    tb::config::Hosts hosts;
    hosts.fileBase = QString::fromStdString(base);
    tb::downloads::Downloads downloads(http, workers, notices, hosts,
                                       std::filesystem::path(dir.path().toStdString()) / "download.list");
    // The task is saved into the temporary folder. fileBase points its fetch at the local server.
    downloads.addTask(tb::downloads::SongRow{"bench", "file", "0|big.bin"}, dir.path());

    const Clock::time_point start = Clock::now();
    double ours = 0;
    // Any end stops the clock and quits the loop. An unfinished transfer is reported, but the
    // times are still printed.
    QObject::connect(&downloads, &tb::downloads::Downloads::transferEnded,
                     [&](tb::downloads::TransferEnd end) {
                         ours = seconds(start);
                         if (end != tb::downloads::TransferEnd::Finished)
                             std::fprintf(stderr, "the transfer did not finish\n");
                         app.quit();
                     });
    // Posted with a zero timer so the start runs inside app.exec(), with the connection above
    // already in place.
    QTimer::singleShot(0, [&] { downloads.startStop(0); });
    app.exec();

    const QString curlFile = dir.path() + "/curl.bin";
    const Clock::time_point curlStart = Clock::now();
    // curl runs only after the transfer ends, so the two never share the link. QProcess::execute
    // blocks and returns the exit code, or a negative value if curl could not start or crashed.
    const int rc =
        QProcess::execute("curl", {"-s", "-o", curlFile, QString::fromStdString(base + "big.bin")});
    const double theirs = seconds(curlStart);
    // The server is stopped and its thread joined before either return.
    server.stop();
    listener.join();
    if (rc != 0) {
        std::fprintf(stderr, "curl failed (%d)\n", rc);
        return 1;
    }
    const double size = double(content.size()) / 1048576.0;
    std::printf("downloads: %.0f MiB in %.3f s = %.1f MiB/s\n", size, ours, size / ours);
    std::printf("curl -o:   %.0f MiB in %.3f s = %.1f MiB/s\n", size, theirs, size / theirs);
    // Above 1 means faster than curl. For example, curl at 0.50 s and the transfer at 0.55 s give
    // 0.91, which meets the goal.
    std::printf("ratio: %.2f (goal >= 0.9)\n", theirs / ours);
    return 0;
}
