// Gapless play-through: two consecutive favourites rows played by the transport through
// the real libmpv player. The songs are sine tones, loud from their first sample to their
// last, served by a loopback file host; the play reports go to the demo service in this
// process. mpv's "pcm" output writes the sound the player makes, and the silence between
// the rows is the longest run of near-zero samples in it, measured two ways:
// - written: the output writes to a plain file as fast as sound comes, so this is the
//   silence mpv itself put between the rows; time spent opening the second row leaves no
//   trace there;
// - heard: the output writes to a pipe that a thread of this program reads at the songs'
//   rate, as a sound card would play it, hearing silence whenever nothing has come in time.
//
// Two ways to the second row, in the same run: the transport's queued row that the player
// goes on to by itself, and the earlier way, in which the player ignores the queued row and
// the transport opens the second row (setUrl and play) once the first has ended.
// Goal: at most 20 ms of silence. Run by hand: bench_gapless [RUNS]

#include "core/catalogue/cataloguelistmodel.h"
#include "core/config/configdocument.h"
#include "core/config/configkeys.h"
#include "core/playback/playback.h"
#include "core/playback/playstate.h"
#include "core/playback/transport.h"
#include "core/shell/workers.h"
#include "fixtures/demoservice.h"
#include "fixtures/loopbackserver.h"
#include "fixtures/waitfor.h"
#include "fixtures/wav.h"
#include "platform/curlhttpclient.h"
#include "platform/mpvplayer.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <httplib.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace tb;
using playback::PlayState;

constexpr int kRate = 44100;
constexpr double kSongSeconds = 2.0;
// Below this a sample counts as silence: the tones peak at 12000, and a sine crosses this
// band within a sample or two.
constexpr int kQuiet = 300;

// The player as it was: it cannot queue, so the transport opens each next row itself.
class UnqueuedPlayer : public platform::MpvPlayer {
public:
    using MpvPlayer::MpvPlayer;
    void setNextUrl(const QByteArray&, playback::MediaSource) override {}
};

enum class Output { Written, Heard };

struct Result {
    double silenceMs = -1;  // longest quiet run between the first and the last sound
    double seconds = 0;     // sound written or heard, in seconds
    bool ok = false;
};

// A sound card for mpv's "pcm" output: a pipe read at kRate on a thread of its own; what
// has not come in time is heard as silence. The pipe holds one page, so the player cannot
// write far ahead of what is heard.
class Listener {
public:
    explicit Listener(const QString& path)
        : path_(path.toStdString()) {
        ::mkfifo(path_.c_str(), 0600);
        fd_ = ::open(path_.c_str(), O_RDONLY | O_NONBLOCK);
        if (fd_ >= 0)
            ::fcntl(fd_, F_SETPIPE_SZ, 4096);
        thread_ = std::thread([this] { listen(); });
    }
    ~Listener() {
        stop();
        if (fd_ >= 0)
            ::close(fd_);
        ::unlink(path_.c_str());
    }
    // Stops listening; what was heard.
    const std::vector<int16_t>& stop() {
        stopping_ = true;
        if (thread_.joinable())
            thread_.join();
        return heard_;
    }

private:
    void listen() {
        const auto start = std::chrono::steady_clock::now();
        std::string pending;
        char buffer[8192];
        while (!stopping_) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            const auto elapsed = std::chrono::steady_clock::now() - start;
            const auto due = size_t(std::chrono::duration<double>(elapsed).count() * kRate);
            while (heard_.size() + pending.size() / 2 < due) {
                const size_t want = std::min(sizeof buffer, (due - heard_.size()) * 2 - pending.size());
                const ssize_t got = fd_ >= 0 ? ::read(fd_, buffer, want) : -1;
                if (got <= 0)
                    break;
                pending.append(buffer, size_t(got));
            }
            for (size_t i = 0; i + 1 < pending.size(); i += 2)
                heard_.push_back(
                    int16_t(uint16_t(uint8_t(pending[i])) | uint16_t(uint8_t(pending[i + 1])) << 8));
            pending.erase(0, pending.size() & ~size_t(1));
            // Nothing came in time: the card plays silence.
            if (heard_.size() < due)
                heard_.resize(due, 0);
        }
    }

    std::string path_;
    int fd_ = -1;
    std::atomic<bool> stopping_{false};
    std::vector<int16_t> heard_;
    std::thread thread_;
};

// The samples of a file of raw 16-bit sound.
std::vector<int16_t> samplesOf(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    std::vector<int16_t> samples(size_t(bytes.size()) / 2);
    std::memcpy(samples.data(), bytes.constData(), samples.size() * 2);
    return samples;
}

// The longest run of quiet samples around the switch: from half a second before the first
// row's end to half a second after the second row's start, found from the first and the
// last sound.
Result measure(const std::vector<int16_t>& samples) {
    Result result;
    result.seconds = double(samples.size()) / kRate;
    const auto loud = [](int16_t s) { return std::abs(int(s)) >= kQuiet; };
    const auto first = std::find_if(samples.begin(), samples.end(), loud);
    const auto last = std::find_if(samples.rbegin(), samples.rend(), loud).base();
    const auto margin = long((kSongSeconds - 0.5) * kRate);
    if (last - first <= 2 * margin)
        return result;
    size_t longest = 0, run = 0;
    for (auto it = first + margin; it != last - margin; ++it) {
        run = loud(*it) ? 0 : run + 1;
        longest = std::max(longest, run);
    }
    result.silenceMs = 1000.0 * double(longest) / kRate;
    result.ok = true;
    return result;
}

// Plays the two rows through and measures what the player wrote.
template <typename Player>
Result playThrough(Output output, const QString& serviceBase, const QString& fileBase,
                   const QTemporaryDir& dir) {
    const QString soundFile = dir.filePath(QStringLiteral("sound.raw"));
    QFile::remove(soundFile);
    config::ConfigDocument config;
    const std::filesystem::path configFile = std::filesystem::path(dir.path().toStdString()) / "Config.xml";
    std::filesystem::copy_file(std::filesystem::path(TONEBROOK_SOURCE_DIR) / "dist" / "Config.xml",
                               configFile, std::filesystem::copy_options::overwrite_existing);
    if (!config.load(configFile))
        return {};
    config.write(config::Play, QStringLiteral("Loop"), QStringLiteral("8"));

    // Raw 16-bit mono at the songs' rate, appended to across reopenings of the output.
    std::unique_ptr<Listener> listener;
    if (output == Output::Heard)
        listener = std::make_unique<Listener>(soundFile);
    auto player = std::make_unique<Player>(
        nullptr, QStringLiteral("pcm"),
        std::vector<std::pair<QByteArray, QByteArray>>{{"ao-pcm-file", soundFile.toUtf8()},
                                                       {"ao-pcm-waveheader", "no"},
                                                       {"ao-pcm-append", "yes"},
                                                       {"audio-format", "s16"},
                                                       {"audio-channels", "mono"},
                                                       {"audio-samplerate", QByteArray::number(kRate)}});
    platform::CurlHttpClient http;
    shell::Workers workers;
    playback::Playback playback(player.get(), http, workers);
    playback.setBases(serviceBase, fileBase);
    catalogue::CatalogueListModel favourites(catalogue::CatalogueListModel::favouriteColumns());
    favourites.appendRow(
        {{"甲", "歌手", "专辑", "网络"}, QStringLiteral("0000001vst://remotehost/a.wav"), 0});
    favourites.appendRow(
        {{"乙", "歌手", "专辑", "网络"}, QStringLiteral("0000002vst://remotehost/b.wav"), 0});
    playback::Transport transport(player.get(), nullptr, playback, favourites, config);
    transport.applyStartMode();
    int started = 0;
    QObject::connect(&transport, &playback::Transport::favouriteStarted, [&] {
        // The second row is the last: a play mode that is none ends it for good.
        if (++started == 2) {
            config.write(config::Play, QStringLiteral("Loop"), QStringLiteral("7"));
            transport.applyStartMode();
        }
    });
    int ends = 0;
    QObject::connect(player.get(), &platform::MpvPlayer::playStateChanged, [&](PlayState state) {
        if (state == PlayState::MediaEnded)
            ++ends;
    });
    transport.next();
    const bool done = fixtures::waitFor([&] { return ends == 2; }, 30000) && started == 2;
    transport.stop();
    player.reset();  // closes the sound file
    Result result = measure(listener ? listener->stop() : samplesOf(soundFile));
    result.ok = result.ok && done;
    return result;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    for (const char* name : {"http_proxy", "HTTP_PROXY", "all_proxy", "ALL_PROXY"})
        qunsetenv(name);

    fixtures::DemoService service;
    fixtures::LoopbackServer files;
    const std::string first = fixtures::sineWav(kSongSeconds, kRate, 440.0);
    const std::string second = fixtures::sineWav(kSongSeconds, kRate, 660.0);
    files.server().Get(
        "/a.wav", [&](const httplib::Request&, httplib::Response& r) { r.set_content(first, "audio/wav"); });
    files.server().Get(
        "/b.wav", [&](const httplib::Request&, httplib::Response& r) { r.set_content(second, "audio/wav"); });
    files.start();
    const QString fileBase = QString::fromStdString(files.base());
    QTemporaryDir dir;

    std::printf("silence between two %.0f s rows (sine tones), in ms; %d runs\n", kSongSeconds, runs);
    std::printf("%-5s | %-33s | %-33s\n", "", "setUrl+play at the end", "queued row");
    std::printf("%-5s | %-16s %-16s | %-16s %-16s\n", "run", "written", "heard", "written", "heard");
    double worst[4] = {0, 0, 0, 0};
    bool allOk = true;
    for (int run = 1; run <= runs; ++run) {
        const QString site = service.siteBase();
        const Result results[4] = {
            playThrough<UnqueuedPlayer>(Output::Written, site, fileBase, dir),
            playThrough<UnqueuedPlayer>(Output::Heard, site, fileBase, dir),
            playThrough<platform::MpvPlayer>(Output::Written, site, fileBase, dir),
            playThrough<platform::MpvPlayer>(Output::Heard, site, fileBase, dir),
        };
        std::printf("%-5d |", run);
        for (int i = 0; i < 4; ++i) {
            allOk = allOk && results[i].ok;
            worst[i] = std::max(worst[i], results[i].silenceMs);
            std::printf(" %-16.1f%s", results[i].silenceMs, i == 1 ? " |" : "");
        }
        std::printf("\n");
    }
    std::printf("worst | %-16.1f %-16.1f | %-16.1f %-16.1f (goal: at most 20 ms)\n", worst[0], worst[1],
                worst[2], worst[3]);
    std::printf(
        "written: the silence mpv put into its output; heard: what a card playing in real time hears\n"
        "(its pipe of one page lets the player write up to %.0f ms ahead, which hides as much of a gap)\n",
        1000.0 * 4096 / 2 / kRate);
    if (!allOk)
        std::printf("a run did not play both rows through\n");
    return allOk ? 0 : 1;
}
