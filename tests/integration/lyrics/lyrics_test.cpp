// Lyric preparation against a loopback file host and a real cache folder.

#include "core/lyrics/lyrics.h"
#include "base/files.h"
#include "base/gbk.h"
#include "core/lyrics/lrcparser.h"
#include "core/lyrics/timelineentry.h"
#include "core/ports/httpclient.h"
#include "core/shell/workers.h"
#include "fixtures/loopbackserver.h"
#include "platform/curlhttpclient.h"
#include "support/trywait.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <QCoreApplication>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>

namespace tb::lyrics {
namespace {

namespace fs = std::filesystem;

// The trailing entry that every parsed timeline in these tests ends with; it is compared as a
// whole string, never built from parts.
const QString kEnd = QStringLiteral(" 236701000,  ");

// The handler records every lyric path it is asked for, can block while holding is true, and
// answers from answers or with 404. Lyrics reads play and downloadDir through lambdas on each
// call, so tests change them between prepares.
class LyricsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Runs on the server's own thread; the path is recorded before the wait, so a test can see
        // that a request arrived while its answer is still held back.
        server.server().Get(R"(/files/lrc/.*)", [this](const httplib::Request& req, httplib::Response& res) {
            std::unique_lock lock(mutex);
            targets.push_back(req.path);
            held.wait(lock, [this] { return !holding; });
            const auto it = answers.find(req.path);
            if (it == answers.end()) {
                res.status = 404;
                return;
            }
            res.set_content(it->second, "text/plain");
        });
        server.start();
        // The second base points at the loopback server's files/ prefix, which is why every
        // request path seen below starts with /files/lrc/.
        lyrics.setBases("http://site/", QString::fromStdString(server.base()) + "files/");
        // Eight units per character makes every width deterministic and cheap, and lets tests
        // replace it to count calls.
        lyrics.setMeasure([](const QString& s) { return int(s.size()) * 8; });
        lyrics.reset("http://site/");
    }
    void TearDown() override {
        // Releasing first means no request is still blocked in the handler while the workers shut
        // down and the server stops.
        release();
        workers.shutdown();
        server.stop();
    }

    void serve(const std::string& path, const std::string& body) {
        std::lock_guard lock(mutex);
        answers[path] = body;
    }
    void release() {
        {
            std::lock_guard lock(mutex);
            holding = false;
        }
        held.notify_all();
    }
    // Returns a copy under the lock, because the handler thread appends to targets concurrently.
    std::vector<std::string> requests() {
        std::lock_guard lock(mutex);
        return targets;
    }
    QStringList timeline() const { return entryStrings(*lyrics.timeline().snapshot()); }
    // Waits until the fetches have ended and their hand-overs have run.
    void settle() {
        // A zero running count only means the fetches ended; their results are queued to this
        // thread, and processEvents delivers them.
        TB_TRY_VERIFY(workers.running() == 0, 10000);
        QCoreApplication::processEvents();
    }
    // Mylrc under the download directory is the cache folder whose files the tests inspect.
    fs::path mylrc() const { return fs::path(dir.path().toStdString()) / "Mylrc"; }
    void song(const QString& id, const QString& nowPlaying) {
        // Remote songs get a made-up URL and an empty last field, unlike the local-song test where
        // that field repeats the file path.
        play = {catalogue::ItemKind::Song, id, nowPlaying, "http://x/" + id, ""};
    }

    fixtures::LoopbackServer server;
    std::mutex mutex;
    std::condition_variable held;
    bool holding = false;
    std::vector<std::string> targets;
    std::map<std::string, std::string> answers;

    QTemporaryDir dir;
    LyricInputs play;
    platform::CurlHttpClient http;
    shell::Workers workers;
    // Member order matters here: dir is declared before downloadDir, and http and workers before
    // lyrics, so each initializer only uses members already built.
    QString downloadDir = dir.path();
    Lyrics lyrics{http, workers, [this] { return play; }, [this] { return downloadDir; }};
};

TEST_F(LyricsTest, FetchesCachesAndParsesTheRepairedText) {
    // The time tag is wrapped in doubled brackets and the text is GBK-encoded; the timeline below
    // shows the parse repairs both, while the cache keeps the raw bytes.
    const std::string body = base::toGbk("[ti:歌]\r\n[[00:12.34]]Hello\r\n");
    serve("/files/lrc/123/123456.lrc", body);
    song("123456", "Singer-Title");
    QSignalSpy texts(&lyrics, &Lyrics::textChanged);
    lyrics.prepare();
    // Before the fetch returns, a placeholder of the song name and a download-in-progress line,
    // both at time 0, is shown.
    EXPECT_EQ(timeline(),
              (QStringList{"         0,Singer-Title", "         0,正在从服务器下载歌词,请稍候..."}));
    settle();
    // The folder in the path follows the id: 123456 gives 123, while the short ids in the other
    // tests give 0.
    EXPECT_EQ(requests(), std::vector<std::string>{"/files/lrc/123/123456.lrc"});
    EXPECT_EQ(timeline(), (QStringList{"     12340,Hello", kEnd}));
    // Cached as received; the repair is the parse's.
    EXPECT_EQ(base::readFile(mylrc() / "Singer-Title.lrc"), body);
    // One change for the placeholder and one for the fetched lyrics.
    ASSERT_EQ(texts.count(), 2);
    EXPECT_TRUE(lyrics.text().startsWith("歌曲名称：Singer-Title\r\n"));

    // Cached now: no second request, until a new download is asked for.
    lyrics.prepare();
    settle();
    EXPECT_EQ(requests().size(), 1u);
    EXPECT_EQ(timeline(), (QStringList{"     12340,Hello", kEnd}));
    // redownload ignores the cache and sends a fresh request for the same path.
    lyrics.redownload();
    settle();
    EXPECT_EQ(requests().size(), 2u);
    EXPECT_EQ(timeline(), (QStringList{"     12340,Hello", kEnd}));
}

TEST_F(LyricsTest, TheCacheKeepsTheBytesAsReceived) {
    // UTF-8 text, a GBK character, a sequence that is neither, and lone line ends.
    const std::string body = "[00:01.00]\xE6\xAD\x8C\n[00:02.00]\xB8\xE8\r[00:03.00]\x81\x20x\r\n";
    serve("/files/lrc/0/5.lrc", body);
    song("5", "S-T");
    lyrics.prepare();
    settle();
    EXPECT_EQ(base::readFile(mylrc() / "S-T.lrc"), body);
    const QStringList fetched = timeline();
    // Three lyric lines plus the trailing entry.
    ASSERT_EQ(fetched.size(), 4);
    // Entry 1 is the 00:02 line, so its GBK bytes must decode on their own even though the line
    // before is UTF-8.
    EXPECT_EQ(fetched[1], QStringLiteral("      2000,歌"));
    // The cached copy gives the same timeline.
    lyrics.prepare();
    // No settle: a cached file is read within prepare itself, giving the same timeline without a
    // second request.
    EXPECT_EQ(timeline(), fetched);
    EXPECT_EQ(requests().size(), 1u);
}

TEST_F(LyricsTest, WithoutADownloadDirectoryTheLyricsShowFromMemory) {
    serve("/files/lrc/0/7.lrc", "[00:01.00]x");
    const fs::path before = fs::current_path();
    // Moving into the temporary directory means any write relative to the current directory would
    // land in dir, which is then checked to be empty.
    fs::current_path(dir.path().toStdString());
    downloadDir.clear();
    song("7", "S-T");
    lyrics.prepare();
    settle();
    EXPECT_EQ(timeline(), (QStringList{"      1000,x", kEnd}));
    EXPECT_TRUE(lyrics.lyricFile().empty());
    EXPECT_TRUE(lyrics.lyricFolder().empty());
    // Nothing is written, not even in the current directory; the next play asks again.
    EXPECT_TRUE(fs::is_empty(dir.path().toStdString()));
    lyrics.prepare();
    settle();
    EXPECT_EQ(timeline(), (QStringList{"      1000,x", kEnd}));
    // Nothing was cached, so the second prepare fetches again.
    EXPECT_EQ(requests().size(), 2u);
    fs::current_path(before);
}

TEST_F(LyricsTest, AnOversizedAnswerIsNoLyricFile) {
    // The ten-character tag pushes the body past kWholeAnswerLimit, so it is treated like no
    // lyrics and nothing is cached.
    serve("/files/lrc/0/8.lrc", "[00:01.00]" + std::string(size_t(ports::kWholeAnswerLimit), 'x'));
    song("8", "S-T");
    lyrics.prepare();
    settle();
    EXPECT_EQ(timeline(), (QStringList{"         0,S-T", "         0,服务器未找到相关歌词，欢迎上传..."}));
    EXPECT_FALSE(fs::exists(mylrc() / "S-T.lrc"));
}

TEST_F(LyricsTest, NoLyricsFoundCases) {
    // An empty body is still a successful answer: it is cached as an empty file, yet shows the
    // not-found timeline.
    serve("/files/lrc/0/999.lrc", "");
    const QStringList notFound{"         0,S-T", "         0,服务器未找到相关歌词，欢迎上传..."};
    const struct {
        const char* id;
        const char* path;  // the request expected, or none
        bool cached;       // an (empty) file is left in the cache
    } cases[] = {
        {"999", "/files/lrc/0/999.lrc", true},           // empty body
        {"123456", "/files/lrc/123/123456.lrc", false},  // 404
        {"12x", nullptr, false},                         // no number: nothing sent
    };
    for (const auto& c : cases) {
        targets.clear();
        // Clearing the cache each round makes every case reach the network path instead of reading
        // the previous case's file.
        fs::remove_all(mylrc());
        song(c.id, "S-T");
        lyrics.prepare();
        settle();
        EXPECT_EQ(timeline(), notFound) << c.id;
        EXPECT_EQ(requests(), c.path ? std::vector<std::string>{c.path} : std::vector<std::string>{}) << c.id;
        EXPECT_EQ(fs::exists(mylrc() / "S-T.lrc"), c.cached) << c.id;
        // Every case shows the same not-found text, so the fitted width is the same under the
        // fixed measure.
        EXPECT_EQ(lyrics.windowWidth(), 320);
    }
}

TEST_F(LyricsTest, HostileNowPlayingStaysInsideMylrc) {
    serve("/files/lrc/0/7.lrc", "[00:01.00]x");
    // Separators in the name are turned into underscores, so both files land directly in Mylrc, as
    // the listing checks.
    for (const char* name : {"../../x", "a/b"}) {
        song("7", name);
        lyrics.prepare();
        settle();
        EXPECT_EQ(timeline(), (QStringList{"      1000,x", kEnd})) << name;
    }
    std::vector<std::string> inside;
    for (const auto& entry : fs::recursive_directory_iterator(dir.path().toStdString()))
        inside.push_back(fs::relative(entry.path(), dir.path().toStdString()).string());
    std::sort(inside.begin(), inside.end());
    EXPECT_EQ(inside, (std::vector<std::string>{"Mylrc", "Mylrc/.._.._x.lrc", "Mylrc/a_b.lrc"}));
}

TEST_F(LyricsTest, LocalSongUsesItsOwnFileThenThePlayersFileName) {
    fs::create_directories(mylrc());
    // A local song with no cached file shows an unsupported notice at once, and never sends a
    // request.
    play = {catalogue::ItemKind::Song, "0000000", "Singer-abc", "/music/abc.mp3", "/music/abc.mp3"};
    lyrics.prepare();
    EXPECT_EQ(timeline(),
              (QStringList{"         0,Singer-abc", "         0,不支持此本地歌曲的歌词秀功能..."}));
    // Named after the player's file name without its folder or extension, used when no file
    // matches the now-playing name.
    ASSERT_TRUE(base::replaceFile(mylrc() / "abc.lrc", "[00:02.00]fallback"));
    lyrics.prepare();
    EXPECT_EQ(timeline(), (QStringList{"      2000,fallback", kEnd}));
    // The file matching the now-playing name takes precedence over the file-name fallback.
    ASSERT_TRUE(base::replaceFile(mylrc() / "Singer-abc.lrc", "[00:03.00]own"));
    lyrics.prepare();
    EXPECT_EQ(timeline(), (QStringList{"      3000,own", kEnd}));
    // A new download of a local song keeps its file.
    lyrics.redownload();
    EXPECT_TRUE(fs::exists(mylrc() / "Singer-abc.lrc"));
    // An empty cached file: empty timeline, header and rule only.
    ASSERT_TRUE(base::replaceFile(mylrc() / "Singer-abc.lrc", ""));
    lyrics.prepare();
    // An empty file yields no entries at all, not even the trailing one; the text is the local
    // header and 34 dashes.
    EXPECT_TRUE(timeline().isEmpty());
    EXPECT_EQ(lyrics.text(),
              QStringLiteral("当前播放的是本地歌曲\r\n本地位置：/music/abc.mp3\r\n") + QString(34, u'-'));
    settle();
    EXPECT_TRUE(requests().empty());
}

// A cached file of megabytes and 200,000 lines: the UI thread neither parses it nor measures
// every line; the lyrics arrive from a worker all the same.
TEST_F(LyricsTest, AHugeCachedFileIsParsedOffTheUiThreadAndFittedWithinBounds) {
    fs::create_directories(mylrc());
    std::string file;
    const int count = 200000;
    for (int i = 0; i < count; ++i)
        file += "[" + std::to_string(10 + i / 6000 % 50) + ":00.00]" + std::to_string(i) + "\r\n";
    // Large enough to take the worker path, yet under kWholeAnswerLimit so it is still accepted as
    // a lyric file.
    ASSERT_GT(file.size(), size_t(3) << 20);
    ASSERT_LT(file.size(), size_t(ports::kWholeAnswerLimit));
    ASSERT_TRUE(base::replaceFile(mylrc() / "S-Huge.lrc", file));
    song("123", "S-Huge");
    const Qt::HANDLE ui = QThread::currentThreadId();
    std::atomic<size_t> calls{0};
    std::atomic<bool> offThread{false};
    lyrics.setMeasure([&](const QString& s) {
        ++calls;
        offThread = offThread || QThread::currentThreadId() != ui;
        return int(s.size()) * 8;
    });
    lyrics.prepare();
    // Nothing of the file yet: the song's name stands in while a worker parses.
    EXPECT_EQ(timeline(), (QStringList{"         0,S-Huge", "         0,"}));
    // Only the two placeholder lines may be measured synchronously.
    EXPECT_LE(calls.load(), size_t(2));
    ASSERT_TRUE(QTest::qWaitFor([&] { return lyrics.timeline().snapshot()->size() > 2; }, 60000));
    settle();
    // One entry per line plus the trailing entry.
    EXPECT_EQ(lyrics.timeline().snapshot()->size(), size_t(count) + 1);
    // Measuring is capped at kMaxMeasured lines, plus the two placeholder lines.
    EXPECT_LE(calls.load(), kMaxMeasured + 2);
    EXPECT_FALSE(offThread.load()) << "the measure runs on the UI thread only";
    EXPECT_TRUE(requests().empty()) << "a cached file is not fetched again";
    // A small cached file is still read at once.
    ASSERT_TRUE(base::replaceFile(mylrc() / "S-Small.lrc", "[00:01.00]small"));
    song("124", "S-Small");
    lyrics.prepare();
    // Shown synchronously, with no settle, because it is small.
    EXPECT_EQ(timeline(), (QStringList{"      1000,small", kEnd}));
}

TEST_F(LyricsTest, RadioGetsItsTitleAndAnEmptyLine) {
    play = {catalogue::ItemKind::Station, "42", "网络电台-One", "http://r/1", "http://r/1"};
    lyrics.prepare();
    EXPECT_EQ(timeline(), (QStringList{"         0,网络电台-One", "         0,"}));
    // The station text has four pieces when split on line ends.
    EXPECT_EQ(lyrics.text().split("\r\n").size(), 4);
}

TEST_F(LyricsTest, AFetchOvertakenByTheNextSongLeavesItsTimelineAlone) {
    serve("/files/lrc/0/1.lrc", "[00:01.00]first");
    {
        std::lock_guard lock(mutex);
        // Set before prepare so the first fetch blocks inside the handler until release.
        holding = true;
    }
    song("1", "A-first");
    lyrics.prepare();
    // Confirms the first request has reached the server before the next song starts.
    TB_TRY_COMPARE(requests().size(), size_t(1), 10000);

    fs::create_directories(mylrc());
    ASSERT_TRUE(base::replaceFile(mylrc() / "B-second.lrc", "[00:02.00]second"));
    song("2", "B-second");
    lyrics.prepare();
    // Let the first fetch finish only after the second song's cached lyrics are shown; its result
    // must not replace them.
    release();
    settle();
    EXPECT_EQ(timeline(), (QStringList{"      2000,second", kEnd}));
    EXPECT_TRUE(lyrics.text().contains("second"));
    // Its own song's file is still cached for next time.
    EXPECT_EQ(base::readFile(mylrc() / "A-first.lrc"), std::string("[00:01.00]first"));
}

}  // namespace
}  // namespace tb::lyrics

int main(int argc, char** argv) {
    // The application object provides the event loop that processEvents, QSignalSpy and qWaitFor
    // rely on.
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
