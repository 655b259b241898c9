// A 200-song GBK page from answer bytes to a filled list model, against a bare libxml2
// parse of the same bytes. The goal is the ratio: at most about two.

#include "core/catalogue/catalogueanswer.h"
#include "core/catalogue/cataloguelistmodel.h"
#include "core/catalogue/section.h"

#include "base/gbk.h"

#include <benchmark/benchmark.h>
#include <libxml/parser.h>

#include <iomanip>
#include <iostream>
#include <map>

namespace {

using namespace tb::catalogue;

// Builds the page once, on the first call, as a function-local static, so both benchmarks parse
// the very same bytes and the build stays out of every timed loop. The text is written as UTF-8
// and converted to GBK only at the end.
const std::string& songPage() {
    static const std::string bytes = [] {
        std::string body =
            "<?xml version=\"1.0\" encoding=\"GBK\"?>\r\n<list>\r\n<page total=\"4000\" page=\"1\" "
            "pages=\"20\">\r\n";
        // Each of the 200 songs gets its own values from i: ID 100000+i, view count 12345+7i and
        // day 10+i%20. For example, i=25 gives ID 100025, view count 12520 and day 15.
        for (int i = 0; i < 200; ++i) {
            const std::string n = std::to_string(i);
            body += "<song><ID>" + std::to_string(100000 + i) + "</ID><Title>月亮代表我的心 第" + n +
                    "首</Title><Author>邓丽君</Author><Zhuanji>岛国之情歌第四集 淡淡幽情</Zhuanji><View>" +
                    std::to_string(12345 + i * 7) + "</View><Shijian>2007-03-" + std::to_string(10 + i % 20) +
                    "</Shijian><Url>music/2007/03/" + n + "/月亮代表我的心.wma</Url></song>\r\n";
        }
        body += "</page>\r\n</list>\r\n";
        // The XML declaration names GBK, so the converted bytes must match it for both parsers to
        // decode them.
        return tb::base::toGbk(body);
    }();
    return bytes;
}

void BareLibxml2Parse(benchmark::State& state) {
    const std::string& bytes = songPage();
    for (auto _ : state) {
        // The encoding argument is null, so libxml2 takes GBK from the declaration.
        // XML_PARSE_NONET keeps the parse from fetching anything over the network.
        xmlDocPtr doc = xmlReadMemory(bytes.data(), int(bytes.size()), nullptr, nullptr, XML_PARSE_NONET);
        benchmark::DoNotOptimize(doc);
        xmlFreeDoc(doc);
    }
    // Reports throughput as iterations times the page size.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}
BENCHMARK(BareLibxml2Parse);

void AnswerToListModel(benchmark::State& state) {
    const std::string& bytes = songPage();
    // The model is built once, outside the loop, so each iteration measures only the parse and
    // setRows replacing the rows.
    CatalogueListModel model(CatalogueListModel::songColumns());
    const QString pageSize = QStringLiteral("200");
    for (auto _ : state) {
        Answer answer = readAnswer(NewSongs, bytes, pageSize);
        model.setRows(std::move(answer.rows));
        // A short fill marks the run as errored, and RatioReporter then leaves it out of the
        // ratio.
        if (model.rowCount() != 200)
            state.SkipWithError("the page did not fill 200 rows");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}
BENCHMARK(AnswerToListModel);

// Keeps each benchmark's time per iteration, for the ratio printed at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Records only per-iteration runs that had no error, leaving aggregates out, keyed by function
    // name so main can find them. Both benchmarks use the default time unit, so the ratio has no
    // unit. The runs are then passed on for normal console output.
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration && !run.error_occurred)
                times[run.run_name.function_name] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Prints the ratio only when both benchmarks ran (a filter may exclude one) and the bare time
    // is non-zero. For example, 3.1 µs over 2.0 µs prints 1.55.
    const auto bare = reporter.times.find("BareLibxml2Parse");
    const auto full = reporter.times.find("AnswerToListModel");
    if (bare != reporter.times.end() && full != reporter.times.end() && bare->second > 0)
        std::cout << "answer to list model / bare libxml2 parse: " << std::fixed << std::setprecision(2)
                  << full->second / bare->second << " (goal <= 2)" << std::endl;
    benchmark::Shutdown();
    return 0;
}
