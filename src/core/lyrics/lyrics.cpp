/*
 * Prepares the lyric timeline for the playing item on the UI thread and leaves slow work to
 * workers. prepare chooses a cached file, a fetch or a message according to the item kind and song
 * id. Small cached files are parsed in place; larger ones and all fetches run on workers. Each
 * worker gets its inputs copied in at start and writes the shared timeline only through replaceIf
 * with its starting generation. It then hands fit and fillText back through the link, which the
 * destructor cuts.
 */
#include "core/lyrics/lyrics.h"

#include "core/lyrics/lrcparser.h"
#include "core/lyrics/lyricfiles.h"
#include "core/lyrics/lyrictext.h"
#include "core/lyrics/timelineentry.h"
#include "core/ports/httpclient.h"
#include "core/shell/workers.h"

#include <fstream>
#include <optional>
#include <system_error>
#include <tuple>

namespace tb::lyrics {

namespace {

const QString kLocalId = QStringLiteral("0000000");

// The first `limit` bytes of `path`; nullopt when it cannot be read.
std::optional<std::string> readAtMost(const std::filesystem::path& path, std::int64_t limit) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    // The buffer is sized to the limit before reading. A file shorter than that sets eof and fail
    // but not bad, so it is still returned, trimmed to the bytes actually read.
    std::string bytes(size_t(limit), '\0');
    in.read(bytes.data(), std::streamsize(limit));
    if (in.bad())
        return std::nullopt;
    bytes.resize(size_t(in.gcount()));
    return bytes;
}

}  // namespace

// Everything one fetch needs, taken on the UI thread when it starts.
struct Lyrics::Fetch {
    std::uint64_t generation = 0;        // the timeline generation it may replace
    std::optional<QString> url;          // the lyric address; none when the id is no number
    QString nowPlaying;                  // for the message and format-error entries
    std::filesystem::path folder;        // "Mylrc"
    std::filesystem::path file;          // `LyricFile`
    ports::HttpClient* http = nullptr;   // `lrc_http`
    std::shared_ptr<Timeline> timeline;  // `LyricTimeline`
};

Lyrics::Lyrics(ports::HttpClient& http, shell::Workers& workers, std::function<LyricInputs()> inputs,
               std::function<QString()> downloadDir, QObject* parent)
    : QObject(parent),
      http_(http),
      workers_(workers),
      inputs_(std::move(inputs)),
      downloadDir_(std::move(downloadDir)),
      timeline_(std::make_shared<Timeline>()),
      link_(Link::to(this)) {}

Lyrics::~Lyrics() {
    // Cut first, so workers still running after this object goes no longer reach it through the
    // link.
    link_->cut();
}

void Lyrics::setBases(const QString& siteBase, const QString& fileBase) {
    siteBase_ = siteBase;
    fileBase_ = fileBase;
}

void Lyrics::reset(const QString& siteAddress) {
    timeline_->replace({{0, QStringLiteral("Lyrafon欢迎您")}, {0, siteAddress}});
    width_ = kLeastWindowWidth;
    text_ = QStringLiteral("Lyrafon欢迎您\r\n") + siteAddress;
    emit windowWidthChanged(width_);
    emit textChanged(text_);
}

std::filesystem::path Lyrics::lyricFile() const {
    return lyrics::lyricFile(downloadDir_ ? downloadDir_() : QString(),
                             inputs_ ? inputs_().nowPlaying : QString());
}

std::filesystem::path Lyrics::lyricFolder() const {
    return lyrics::lyricFolder(downloadDir_ ? downloadDir_() : QString());
}

bool Lyrics::loadCached(const std::filesystem::path& file, const QString& nowPlaying) {
    std::error_code ec;
    // The error_code overloads make a missing or unreadable path return false without throwing,
    // and the caller then tries its next source.
    if (!std::filesystem::is_regular_file(file, ec))
        return false;
    const auto size = std::filesystem::file_size(file, ec);
    if (ec)
        return false;
    // A 300 KB file, for example, exceeds 256 KiB (262144 bytes). The timeline then shows only
    // nowPlaying, and returning true keeps prepare from fetching over it.
    if (size > kParseInPlaceLimit) {
        // Reading and parsing megabytes here would hold the whole window still.
        const std::uint64_t generation = timeline_->replace(messageEntries(nowPlaying, QString()));
        fit();
        startParse(generation, file, nowPlaying);
        return true;
    }
    const auto lines = loadLyricFile(file);
    if (!lines)
        return false;
    timeline_->replace(parseLyrics(*lines, nowPlaying));
    fit();
    return true;
}

void Lyrics::prepare() {
    const LyricInputs play = inputs_ ? inputs_() : LyricInputs{};
    const QString dir = downloadDir_ ? downloadDir_() : QString();
    // Kinds without lyrics get the plain message. Service songs try the cache and otherwise fetch.
    // Local songs (kLocalId) try the now-playing file, then the player's file name, and otherwise
    // show the unsupported message.
    if (!catalogue::itemKindInfo(play.kind).lyrics) {
        timeline_->replace(messageEntries(play.nowPlaying, QString()));
        fit();
    } else if (play.songId != kLocalId) {
        if (!loadCached(lyrics::lyricFile(dir, play.nowPlaying), play.nowPlaying)) {
            const std::uint64_t generation =
                timeline_->replace(messageEntries(play.nowPlaying, kDownloading));
            fit();
            startFetch(generation, play, dir);
        }
    } else if (!loadCached(lyrics::lyricFile(dir, play.nowPlaying), play.nowPlaying) &&
               !loadCached(fallbackFile(dir, play.playerUrl), play.nowPlaying)) {
        timeline_->replace(messageEntries(play.nowPlaying, kLocalUnsupported));
        fit();
    }
    // Runs on every branch. While a fetch or large parse is pending, the text mode shows the
    // message entries, and the worker's handover fills it again.
    fillText();
}

void Lyrics::redownload() {
    const LyricInputs play = inputs_ ? inputs_() : LyricInputs{};
    // Only a service song's cached file is removed; a local song keeps its file, so prepare loads
    // it again. A file that is already missing is no error here.
    if (play.songId != kLocalId) {
        std::error_code ec;
        std::filesystem::remove(lyrics::lyricFile(downloadDir_ ? downloadDir_() : QString(), play.nowPlaying),
                                ec);
    }
    prepare();
}

void Lyrics::fit() {
    width_ = fitWidth(*timeline_->snapshot(), measure_);
    emit windowWidthChanged(width_);
}

void Lyrics::fillText() {
    const LyricInputs play = inputs_ ? inputs_() : LyricInputs{};
    text_ = lyricText(play, siteBase_, *timeline_->snapshot());
    emit textChanged(text_);
}

void Lyrics::startFetch(std::uint64_t generation, const LyricInputs& play, const QString& downloadDir) {
    // Everything the worker needs is copied here on the UI thread, so run reads no member of this
    // object. The shared timeline pointer keeps the timeline alive even if this object goes.
    auto fetch = std::make_shared<Fetch>();
    fetch->generation = generation;
    fetch->url = lyricAddress(fileBase_, play.songId);
    fetch->nowPlaying = play.nowPlaying;
    fetch->folder = lyrics::lyricFolder(downloadDir);
    fetch->file = lyrics::lyricFile(downloadDir, play.nowPlaying);
    fetch->http = &http_;
    fetch->timeline = timeline_;
    workers_.start([link = link_, fetch](std::stop_token stop) { run(link, fetch, stop); });
}

void Lyrics::startParse(std::uint64_t generation, const std::filesystem::path& file,
                        const QString& nowPlaying) {
    // Captures are by value for the same reason as in startFetch. The stop token is checked after
    // each long step, so a stop request drops the work early.
    workers_.start([link = link_, timeline = timeline_, generation, file, nowPlaying](std::stop_token stop) {
        // No more than a fetched lyric file may hold.
        const auto bytes = readAtMost(file, ports::kWholeAnswerLimit);
        if (stop.stop_requested())
            return;
        TimelineEntries parsed;
        if (bytes) {
            const QStringList lines = lyricLines(*bytes);
            if (stop.stop_requested())
                return;
            parsed = parseLyrics(lines, nowPlaying, stop);
            if (stop.stop_requested())
                return;
        }
        // False when a later preparation has replaced the timeline. The stale parse is then
        // dropped without touching the width or the text.
        if (!timeline->replaceIf(generation, std::move(parsed)))
            return;
        link->handOver([](Lyrics& lyrics) {
            lyrics.fit();
            lyrics.fillText();
        });
    });
}

void Lyrics::run(const std::shared_ptr<Link>& link, const std::shared_ptr<Fetch>& fetch,
                 std::stop_token stop) {
    std::error_code ec;
    // The folder is created before saving so the first fetch into a new download directory can be
    // cached. A failure is ignored here and only makes the save fail.
    if (!fetch->folder.empty())
        std::filesystem::create_directories(fetch->folder, ec);

    TimelineEntries timeline;
    // A song id that is no number gives no address: nothing is sent, and the not-found message
    // follows.
    if (fetch->url) {
        ports::HttpRequest request;
        request.url = fetch->url->toStdString();
        request.maxBody = ports::kWholeAnswerLimit;
        const ports::HttpResponse answer = fetch->http->send(request, stop);
        if (stop.stop_requested())
            return;
        if (answer.ok) {
            // Cached as received, before parsing: a text the parser rejects stays cached as it
            // came. Without a download directory, or where the cache cannot be written, the
            // lyrics still show; only the cache is missing.
            std::ignore = saveLyricFile(fetch->file, answer.body);
            const QStringList lines = lyricLines(answer.body);
            if (stop.stop_requested())
                return;
            timeline = parseLyrics(lines, fetch->nowPlaying, stop);
            if (stop.stop_requested())
                return;
        }
    }
    // An empty answer parses to nothing, which counts as no lyrics found.
    if (timeline.isEmpty())
        timeline = messageEntries(fetch->nowPlaying, kNotFound);
    if (!fetch->timeline->replaceIf(fetch->generation, std::move(timeline)))
        return;

    link->handOver([](Lyrics& lyrics) {
        lyrics.fit();
        lyrics.fillText();
    });
}

}  // namespace tb::lyrics
