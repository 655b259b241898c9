// The favourites list file (.Mls) and download.list with 10,000 rows, each read and
// written by the client's own code against a bare line read and write of the same bytes:
// std::getline into strings, and the lines written back to a temporary file that is
// flushed to disk and renamed over the old one, the folder flushed too (the client's saves
// are as durable). Wall time is mostly the disk's flushes, so the CPU time of each is
// printed as well. Goal: ratio_to_bare at most 3.
// Run by hand: bench_listfiles [--benchmark_filter=...]

#include "core/downloads/downloadlistfile.h"
#include "core/downloads/downloadlistmodel.h"
#include "core/favourites/listfile.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <fcntl.h>
#include <unistd.h>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <tuple>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kRows = 10000;

double since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// CPU seconds this process has used.
double cpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

std::vector<tb::favourites::Row> favouriteRows() {
    std::vector<tb::favourites::Row> rows;
    rows.reserve(kRows);
    for (int i = 0; i < kRows; ++i) {
        const QString id = QStringLiteral("%1").arg(i + 1000000, 7, 10, QLatin1Char('0'));
        const QString title = QStringLiteral("第%1首 送别的歌").arg(i);
        const QString line = id + QStringLiteral("|") + title +
                             QStringLiteral("|歌手%1|专辑%2|1|music/%3.mp3").arg(i % 97).arg(i % 31).arg(i);
        rows.push_back(tb::favourites::rowFromLine(line));
    }
    return rows;
}

std::vector<tb::downloads::Task> tasks() {
    std::vector<tb::downloads::Task> list;
    list.reserve(kRows);
    for (int i = 0; i < kRows; ++i)
        list.push_back(
            {QStringLiteral("歌手%1-第%2首.mp3").arg(i % 97).arg(i), QStringLiteral("4.2MB"),
             QStringLiteral("1.5MB"), QStringLiteral("12.50KB"), QStringLiteral("%1%").arg(i % 101),
             QStringLiteral("/home/u/My Download|bXVzaWMvYS53YXY="), tb::downloads::TaskState::Waiting});
    return list;
}

// The bare floor: the file's lines read into strings.
std::vector<std::string> bareRead(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line))
        lines.push_back(line);
    return lines;
}

// The bare floor: the lines written to a temporary file, flushed to disk, renamed over.
bool bareWrite(const fs::path& path, const std::vector<std::string>& lines) {
    const fs::path temporary = path.string() + ".bare";
    std::FILE* out = std::fopen(temporary.c_str(), "wb");
    if (!out)
        return false;
    for (const std::string& line : lines) {
        std::fwrite(line.data(), 1, line.size(), out);
        std::fputc('\n', out);
    }
    bool ok = std::fflush(out) == 0 && ::fsync(fileno(out)) == 0;
    ok = std::fclose(out) == 0 && ok;
    std::error_code error;
    fs::rename(temporary, path, error);
    const int folder = ::open(path.parent_path().c_str(), O_RDONLY | O_DIRECTORY);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return ok && !error;
}

// One round of each: the client's read and write, then the bare read and write.
template <typename Read, typename Write>
void compare(benchmark::State& state, const fs::path& path, Read read, Write write) {
    double ours = 0;
    double bare = 0;
    double oursCpu = 0;
    double bareCpu = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        double c0 = cpuSeconds();
        auto items = read(path);
        benchmark::DoNotOptimize(items);
        if (items.size() != size_t(kRows) || !write(path, items))
            state.SkipWithError("the client's round trip lost rows or failed");
        ours += since(t0);
        oursCpu += cpuSeconds() - c0;
        t0 = Clock::now();
        c0 = cpuSeconds();
        auto lines = bareRead(path);
        benchmark::DoNotOptimize(lines);
        if (!bareWrite(path, lines))
            state.SkipWithError("bare write failed");
        bare += since(t0);
        bareCpu += cpuSeconds() - c0;
    }
    const double n = double(state.iterations());
    state.counters["ours_ms"] = ours * 1000 / n;
    state.counters["bare_ms"] = bare * 1000 / n;
    state.counters["ratio_to_bare"] = ours / bare;
    state.counters["ours_cpu_ms"] = oursCpu * 1000 / n;
    state.counters["bare_cpu_ms"] = bareCpu * 1000 / n;
    state.counters["cpu_ratio_to_bare"] = oursCpu / bareCpu;
}

void FavouritesListFile(benchmark::State& state) {
    QTemporaryDir dir;
    const fs::path path = fs::path(dir.path().toStdString()) / "收藏.Mls";
    std::ignore = tb::favourites::writeRows(path, favouriteRows());  // the read that follows shows a failure
    compare(state, path, tb::favourites::readRows, tb::favourites::writeRows);
}
BENCHMARK(FavouritesListFile)->Unit(benchmark::kMillisecond)->UseRealTime();

void DownloadList(benchmark::State& state) {
    QTemporaryDir dir;
    const fs::path path = fs::path(dir.path().toStdString()) / "download.list";
    std::ignore = tb::downloads::writeTasks(path, tasks());  // as above
    compare(state, path, tb::downloads::readTasks, tb::downloads::writeTasks);
}
BENCHMARK(DownloadList)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
