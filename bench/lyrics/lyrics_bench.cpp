// The LRC parse against a plain line split, one drawing step against the 100 ms tick, and
// the lyric file that once froze the client (one line of 5,000 time tags before 50 KB of
// text). Runs on the offscreen platform unless QT_QPA_PLATFORM says otherwise.

#include "app/lyrics/minilyricswindow.h"
#include "core/config/skins.h"
#include "core/lyrics/lrcparser.h"
#include "core/lyrics/lyricfiles.h"
#include "core/lyrics/lyrics.h"
#include "core/shell/workers.h"
#include "platform/curlhttpclient.h"

#include <benchmark/benchmark.h>
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

// 5,000 lines in the usual shape, with a header and the odd line of two tags.
QString lrcText(int lines) {
    // Header tags for title, artist and offset come before the timed lines; every line ends in
    // CRLF.
    QString text = QStringLiteral("[ti:标题]\r\n[ar:歌手]\r\n[offset:120]\r\n");
    for (int i = 0; i < lines; ++i) {
        // Centiseconds, 137 per line. For i = 100, cs = 13700 gives minutes 13700/6000 = 2,
        // seconds 137 % 60 = 17 and hundredths 0, so the tag is [02:17.00]; minutes wrap at 100 to
        // stay two digits.
        const int cs = i * 137;
        const QString tag = QStringLiteral("[%1:%2.%3]")
                                .arg(cs / 6000 % 100, 2, 10, QChar(u'0'))
                                .arg(cs / 100 % 60, 2, 10, QChar(u'0'))
                                .arg(cs % 100, 2, 10, QChar(u'0'));
        // Every 50th line (i = 0, 50, 100, …) carries its tag twice, which is 100 of the 5,000
        // lines.
        text += tag + (i % 50 == 0 ? tag : QString()) + QStringLiteral("第%1行 lyric line text\r\n").arg(i);
    }
    return text;
}

// Both steps are timed in the same iteration, so the split baseline and the parse see the same
// cache state and iteration count.
void ParseVersusSplit(benchmark::State& state) {
    const QString text = lrcText(5000);
    double split = 0;
    double parse = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        // The baseline: a bare split on CRLF with no parsing.
        QStringList lines = text.split(QStringLiteral("\r\n"));
        benchmark::DoNotOptimize(lines);
        auto t1 = Clock::now();
        // The parse path includes its own line split, so the ratio compares the whole path against
        // the bare split.
        auto timeline = tb::lyrics::parseLyrics(tb::lyrics::splitLines(text), QStringLiteral("S-T"));
        benchmark::DoNotOptimize(timeline);
        auto t2 = Clock::now();
        split += std::chrono::duration<double>(t1 - t0).count();
        parse += std::chrono::duration<double>(t2 - t1).count();
    }
    // Totals are in seconds, turned into milliseconds per iteration.
    state.counters["parse_ms"] = parse * 1000 / double(state.iterations());
    state.counters["split_ms"] = split * 1000 / double(state.iterations());
    // Both sums cover the same iterations, so their ratio is the per-iteration ratio.
    state.counters["ratio_to_split"] = parse / split;
}
BENCHMARK(ParseVersusSplit)->Unit(benchmark::kMillisecond);

void DrawingStep(benchmark::State& state) {
    // Width and height come from the Args pairs registered below.
    const int width = int(state.range(0));
    const int height = int(state.range(1));
    QTemporaryDir dir;
    // The file is named after the "S-T" in play and put in the Mylrc folder under the path that
    // the Lyrics gets from its second callback.
    std::filesystem::create_directories(std::filesystem::path(dir.path().toStdString()) / "Mylrc");
    {
        std::ofstream out(std::filesystem::path(dir.path().toStdString()) / "Mylrc" / "S-T.lrc",
                          std::ios::binary);
        out << lrcText(200).toStdString();
    }
    tb::platform::CurlHttpClient http;
    tb::shell::Workers workers;
    tb::config::LyricLook look;
    // Captured by reference in the lambda, so play must outlive lyrics; both live until the
    // function returns.
    tb::lyrics::LyricInputs play{tb::catalogue::ItemKind::Song, "0000000", "S-T", "/m/S-T.mp3", "/m/S-T.mp3"};
    tb::lyrics::Lyrics lyrics(
        http, workers, [&] { return play; }, [&] { return dir.path(); });
    lyrics.prepare();
    tb::gui::MiniLyricsWindow window({&lyrics, nullptr, &look, nullptr, nullptr, QString(), 10});
    window.show();
    window.setMinimumWidth(width);
    window.resize(width, height);
    // Lets the show and resize events be handled before timing starts.
    QCoreApplication::processEvents();
    int position = 0;
    // Timed by hand across the whole loop rather than per iteration, matching the UseRealTime
    // wall-clock reading.
    const auto start = Clock::now();
    for (auto _ : state) {
        // Each step advances 100 ms and wraps at 270,000 ms; the last of the 200 lines is at 199 ×
        // 137 cs = 272.63 s, so the steps cover nearly the whole timeline.
        position = (position + 100) % 270000;
        window.step(position);
        window.repaint();
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    // One step (compose and copy) as a percentage of the 100 ms tick.
    state.counters["tick_percent"] = seconds / double(state.iterations()) / 0.1 * 100;
    window.close();
}
BENCHMARK(DrawingStep)->Args({320, 180})->Args({800, 400})->Unit(benchmark::kMicrosecond)->UseRealTime();

// When the fixture cannot be opened, the stream reads nothing and the result is an empty string.
std::string amplifiedFile() {
    std::ifstream in(
        std::filesystem::path(TONEBROOK_SOURCE_DIR) / "tests" / "fixtures" / "amplify-5000tags-50KBtext.lrc",
        std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Parse and width fit of the amplified file, each against the time of reading its lines.
void AmplifiedParseAndFit(benchmark::State& state) {
    // The file is read once outside the loop, so disk reads are not timed.
    const std::string bytes = amplifiedFile();
    // This window is only used as the text measure for fitWidth; it is never shown.
    tb::gui::MiniLyricsWindow window;
    double read = 0;
    double parse = 0;
    double fit = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        // The "read" time covers turning the raw bytes into lines, before any parsing.
        const QStringList lines = tb::lyrics::lyricLines(bytes);
        auto t1 = Clock::now();
        const auto timeline = tb::lyrics::parseLyrics(lines, QStringLiteral("S-T"));
        auto t2 = Clock::now();
        const int width =
            tb::lyrics::fitWidth(timeline, [&](const QString& entry) { return window.measure(entry); });
        benchmark::DoNotOptimize(width);
        auto t3 = Clock::now();
        read += std::chrono::duration<double>(t1 - t0).count();
        parse += std::chrono::duration<double>(t2 - t1).count();
        fit += std::chrono::duration<double>(t3 - t2).count();
    }
    state.counters["read_ms"] = read * 1000 / double(state.iterations());
    state.counters["parse_ms"] = parse * 1000 / double(state.iterations());
    state.counters["fit_ms"] = fit * 1000 / double(state.iterations());
}
BENCHMARK(AmplifiedParseAndFit)->Unit(benchmark::kMillisecond);

// One drawing step over the amplified file's timeline, against the 100 ms tick.
void AmplifiedDrawingStep(benchmark::State& state) {
    QTemporaryDir dir;
    const auto folder = std::filesystem::path(dir.path().toStdString()) / "Mylrc";
    std::filesystem::create_directories(folder);
    // The temporary stream is closed at the end of this statement, before lyrics reads the folder.
    std::ofstream(folder / "S-T.lrc", std::ios::binary) << amplifiedFile();
    tb::platform::CurlHttpClient http;
    tb::shell::Workers workers;
    tb::config::LyricLook look;
    tb::lyrics::LyricInputs play{tb::catalogue::ItemKind::Song, "0000000", "S-T", "/m/S-T.mp3", "/m/S-T.mp3"};
    tb::lyrics::Lyrics lyrics(
        http, workers, [&] { return play; }, [&] { return dir.path(); });
    tb::gui::MiniLyricsWindow window({&lyrics, nullptr, &look, nullptr, nullptr, QString(), 10});
    lyrics.prepare();
    window.show();
    QCoreApplication::processEvents();
    int position = 0;
    const auto start = Clock::now();
    for (auto _ : state) {
        // Wraps at 3,000 ms, so the loop cycles through the same 30 positions in the first three
        // seconds.
        position = (position + 100) % 3000;
        window.step(position);
        window.repaint();
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    state.counters["tick_percent"] = seconds / double(state.iterations()) / 0.1 * 100;
    // No resize is done here, so this reports whatever width the window took for itself.
    state.counters["window_width"] = window.width();
    window.close();
}
BENCHMARK(AmplifiedDrawingStep)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    // A platform already chosen by the user is kept; this must happen before the QApplication is
    // constructed.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // QApplication takes its own arguments out of argc and argv first, so benchmark::Initialize
    // parses what remains.
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
