// tonebrook-service: the local demo service the client talks to.
//   tonebrook-service [--port N] [--host ADDR] [--data DIR] [--publish-update [DIR]] [--quiet]

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <string_view>
#include <thread>

#include "catalogue.h"
#include "scripts.h"
#include "server.h"

#ifndef TONEBROOK_SERVICE_DATA_DIR
#define TONEBROOK_SERVICE_DATA_DIR "data"
#endif
#ifndef TONEBROOK_DEMO_UPDATE_DIR
#define TONEBROOK_DEMO_UPDATE_DIR "demo-update"
#endif

namespace {

// The name it was started by: tonebrook-service in the build, tonebrook-demo-service installed.
std::string command = "tonebrook-service";

// The catalogue folder: an installed service finds it in share/ beside its bin/, a build
// in the source tree it was built from.
std::string defaultDataDir() {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) {
        const auto installed = self.parent_path().parent_path() / "share" / "tonebrook-demo-service";
        if (std::filesystem::is_regular_file(installed / "songs.tsv", error))
            return installed.string();
    }
    return TONEBROOK_SERVICE_DATA_DIR;
}

int usage(const char* why) {
    if (why)
        std::cerr << command << ": " << why << "\n";
    std::cerr << "usage: " << command
              << " [--port N] [--host ADDR] [--data DIR] [--publish-update [DIR]] "
                 "[--quiet]\n"
                 "  --port N     port to listen on (default 8390; 0 picks a free one)\n"
                 "  --host ADDR  address to listen on (default 127.0.0.1, this computer only)\n"
                 "  --data DIR   catalogue folder (default "
              << defaultDataDir()
              << ")\n"
                 "  --publish-update [DIR]\n"
                 "               publish the signed demo update the build made in DIR\n"
                 "               (default " TONEBROOK_DEMO_UPDATE_DIR
                 ")\n"
                 "  --quiet      no request log\n";
    return why ? 2 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 0 && argv[0][0] != '\0')
        command = std::filesystem::path(argv[0]).filename().string();
    int port = 8390;
    std::string host = "127.0.0.1";
    std::string dataDir = defaultDataDir();
    bool quiet = false;
    std::string updateDir;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--help" || arg == "-h")
            return usage(nullptr);
        if (arg == "--quiet") {
            quiet = true;
        } else if (arg == "--port" && hasValue) {
            char* end = nullptr;
            const long p = std::strtol(argv[++i], &end, 10);
            if (*end != '\0' || p < 0 || p > 65535)
                return usage("--port needs a number from 0 to 65535");
            port = static_cast<int>(p);
        } else if (arg == "--host" && hasValue) {
            host = argv[++i];
        } else if (arg == "--data" && hasValue) {
            dataDir = argv[++i];
        } else if (arg == "--publish-update") {
            updateDir = TONEBROOK_DEMO_UPDATE_DIR;
            if (hasValue && std::string_view(argv[i + 1]).rfind("--", 0) != 0)
                updateDir = argv[++i];
        } else {
            return usage(("unknown or incomplete option " + std::string(arg)).c_str());
        }
    }

    std::string error;
    auto catalogue = tb::service::Catalogue::load(dataDir, &error);
    if (!catalogue) {
        std::cerr << command << ": " << error << "\n";
        return 1;
    }

    // SIGINT and SIGTERM are taken by sigwait below; every thread started from here on
    // inherits the blocked mask, so none of them is interrupted by the signal.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    tb::service::Server server(*catalogue, quiet);
    tb::service::addScripts(server, *catalogue);
    if (!updateDir.empty()) {
        if (!std::filesystem::exists(std::filesystem::path(updateDir) / "update.htm")) {
            std::cerr << command << ": no update.htm in " << updateDir << " (build the demo update first)\n";
            return 1;
        }
        server.publishUpdate(updateDir);
    }
    const int bound = server.bind(host, port);
    if (bound < 0) {
        std::cerr << command << ": cannot listen on " << host << ":" << port << "\n";
        return 1;
    }

    bool served = true;
    std::thread serving([&] {
        served = server.run();
        kill(getpid(), SIGTERM);  // wakes the sigwait below if serving ends by itself
    });
    std::cout << "listening on http://" << host << ":" << bound << "/" << std::endl;

    int signal = 0;
    sigwait(&stopSignals, &signal);
    server.stop();
    serving.join();
    return served ? 0 : 1;
}
