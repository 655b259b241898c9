#pragma once
// The lyrics of the playing item: `PrepareLyrics`, the lyric fetch, `FitLyricWindow`
// and `FillLyricText`, over the shared `LyricTimeline`.
//
// Lyrics are cached per now-playing text under `DownloadDir`/Mylrc. A service song
// without a cached file is fetched from the file host on a worker, which caches the bytes
// as received before parsing them. Without a download directory (or where the cache
// cannot be written) the fetched lyrics are shown all the same, kept in memory only. Each preparation supersedes the ones before it: a fetch that ends
// after the next preparation still caches its file, but leaves the timeline, the width
// and the text-mode content to the newer one, so a slow answer never shows the lyrics
// of a song that is no longer playing.
//
// The workers must be shut down before the HTTP client they use goes.

#include "core/lyrics/lyricinputs.h"
#include "core/lyrics/timeline.h"
#include "core/shell/uilink.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <filesystem>
#include <functional>
#include <memory>
#include <stop_token>

namespace tb::ports {
class HttpClient;
}
namespace tb::shell {
class Workers;
}

namespace tb::lyrics {

class Lyrics : public QObject {
    Q_OBJECT
public:
    // `http` is the lyric client `lrc_http`. `inputs` and `downloadDir` are asked on the
    // UI thread whenever lyrics are prepared or the text-mode content is built.
    Lyrics(ports::HttpClient& http, shell::Workers& workers, std::function<LyricInputs()> inputs,
           std::function<QString()> downloadDir, QObject* parent = nullptr);
    ~Lyrics() override;

    // The largest cached file parsed on the UI thread; real lyrics are a few kilobytes.
    static constexpr std::uintmax_t kParseInPlaceLimit = 256 * 1024;

    // `SiteBase` (for the text mode's addresses) and `FileBase` (lyric files), each ending with "/".
    void setBases(const QString& siteBase, const QString& fileBase);
    // The start state: the two start entries, the text mode's welcome lines, width 320.
    void reset(const QString& siteAddress);
    // How `FitLyricWindow` measures an entry in pixels; called on the UI thread only.
    void setMeasure(std::function<int(const QString&)> measure) { measure_ = std::move(measure); }

    // `PrepareLyrics`, on the UI thread: cached file, fetch or message entries, then the text.
    void prepare();
    // "从服务器重新下载歌词": drops a service song's cached file, then prepares again.
    void redownload();
    // `FitLyricWindow`: measures the timeline and announces the window width.
    void fit();
    // `FillLyricText`: rebuilds the text-mode content.
    void fillText();

    // `LyricTimeline`, shared with the drawing step and the workers.
    const Timeline& timeline() const { return *timeline_; }
    // `LyricWindowWidth`.
    int windowWidth() const { return width_; }
    // The text-mode content, lines joined with CR LF.
    QString text() const { return text_; }
    // `LyricFile` of the playing item; empty without a download directory.
    std::filesystem::path lyricFile() const;
    // The cache folder "Mylrc"; empty without a download directory.
    std::filesystem::path lyricFolder() const;

signals:
    // Fires after `FitLyricWindow`: the mini lyrics window takes `width` as its width and least width.
    void windowWidthChanged(int width);
    // Fires after `FillLyricText` with the new text-mode content.
    void textChanged(const QString& text);

private:
    struct Fetch;
    using Link = shell::UiLink<Lyrics>;
    // The worker's steps; touches nothing of this object but through `link`.
    static void run(const std::shared_ptr<Link>& link, const std::shared_ptr<Fetch>& fetch,
                    std::stop_token stop);
    // Loads `file` and parses it into the timeline; false when it cannot be read. A file
    // over kParseInPlaceLimit is parsed on a worker instead, the timeline showing
    // `nowPlaying` meanwhile.
    bool loadCached(const std::filesystem::path& file, const QString& nowPlaying);
    // Parses the large cached `file` on a worker, for timeline generation `generation`.
    void startParse(std::uint64_t generation, const std::filesystem::path& file, const QString& nowPlaying);
    // Starts the fetch that follows timeline generation `generation`.
    void startFetch(std::uint64_t generation, const LyricInputs& play, const QString& downloadDir);

    ports::HttpClient& http_;                     // `lrc_http`
    shell::Workers& workers_;                     // runs the fetches
    std::function<LyricInputs()> inputs_;         // the play state
    std::function<QString()> downloadDir_;        // `DownloadDir`
    std::function<int(const QString&)> measure_;  // pixel width of an entry
    std::shared_ptr<Timeline> timeline_;          // `LyricTimeline`
    QString siteBase_;                            // `SiteBase`
    QString fileBase_;                            // `FileBase`
    int width_ = 320;                             // `LyricWindowWidth`
    QString text_;                                // the text-mode content
    std::shared_ptr<Link> link_;                  // how workers reach this object; cut when it goes
};

}  // namespace tb::lyrics
