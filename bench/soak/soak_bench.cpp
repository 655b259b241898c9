// Soak: 100 demo songs played one after the other by the automatic next song, with the
// mini lyrics window open, in the whole program (real player with null audio, real HTTP)
// against the demo service running as a process of its own. Each song is sought to its
// last seconds once it plays, so a song takes a few seconds and still ends by itself.
// Prints the client's resident memory along the way and its growth (goal: at most 5 MiB
// from the 10th song to the last). Run by hand: bench_soak [SONGS]

#include "app/lyrics/minilyricswindow.h"
#include "app/shell/mainwindow.h"
#include "base/xmldocument.h"
#include "core/catalogue/catalogueanswer.h"
#include "core/catalogue/section.h"
#include "core/config/configkeys.h"
#include "core/favourites/favouritesstore.h"
#include "core/favourites/listfile.h"
#include "core/playback/playmode.h"
#include "core/playback/playstate.h"
#include "core/playback/songentry.h"
#include "core/playback/transport.h"
#include "platform/largeblocks.h"
#include "support/testprogram.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <QToolButton>

#include <httplib.h>

#include <cstdio>
#include <filesystem>

namespace {

// One field of /proc/self/status in KiB ("VmRSS", "RssAnon", "RssFile"), or -1.
long statusKiB(const QByteArray& field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray key = field + ':';
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').first().toLong();
    return -1;
}

// VmRSS of this process in KiB.
long residentKiB() {
    return statusKiB("VmRSS");
}

double mib(long kib) {
    return double(kib) / 1024.0;
}

}  // namespace

int main(int argc, char** argv) {
    tb::platform::mapLargeBlocksAlone();  // as the client's own main does
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int songs = argc > 1 ? std::max(2, std::atoi(argv[1])) : 100;

    // The demo service, as a process of its own: its rendered songs are not the client's memory.
    QProcess service;
    service.setProcessChannelMode(QProcess::MergedChannels);
    service.start(QStringLiteral(TONEBROOK_BINARY_DIR "/tonebrook-service"),
                  {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--quiet")});
    QByteArray banner;
    QElapsedTimer waited;
    waited.start();
    while (!banner.contains("listening") && waited.elapsed() < 10000 && service.waitForReadyRead(10000))
        banner += service.readAll();
    const qsizetype at = banner.indexOf("http://");
    if (at < 0) {
        std::fprintf(stderr, "the demo service did not start\n");
        return 1;
    }
    const QString site = QString::fromLatin1(banner.mid(at).split('\n').first().trimmed());
    const int port = site.section(u':', 2).section(u'/', 0, 0).toInt();

    tb::test::TestProgram run;
    {
        const std::filesystem::path config = (run.dir.path() + QStringLiteral("Config.xml")).toStdString();
        auto doc = tb::base::XmlDocument::load(config);
        if (!doc)
            return 1;
        doc->setAttribute(0, "SiteBase", site.toStdString());
        doc->setAttribute(0, "FileBase", (site + QStringLiteral("files/")).toStdString());
        if (!doc->save(config))
            return 1;
    }
    if (!run.create())
        return 1;
    tb::gui::Program& program = *run.program;
    run.window().showAtStart();
    if (!QTest::qWaitForWindowExposed(&run.window()))
        std::fprintf(stderr, "the main window was not shown\n");
    const long shown = residentKiB();

    // The newest songs into the current favourites list.
    httplib::Client client("127.0.0.1", port);
    const auto page = client.Get("/tonebrook3.0/get_xinge.php?p=1&n=" + std::to_string(std::min(songs, 200)));
    if (!page || page->status != 200)
        return 1;
    const auto answer =
        tb::catalogue::readAnswer(tb::catalogue::NewSongs, page->body, QString::number(std::min(songs, 200)));
    auto& favourites = program.favourites().rows();
    for (const auto& row : answer.rows) {
        const QString id = row.entry.section(u'|', 0, 0);
        const QString url = row.entry.section(u'|', 1);
        favourites.appendRow(tb::favourites::rowFromLine(QStringList{
            id, row.cells.value(0), row.cells.value(1), row.cells.value(2), tb::playback::kHostMarker + url}
                                                             .join(u'|')));
    }
    if (favourites.rowCount() < 2)
        return 1;

    // The list plays round by itself.
    tb::playback::Transport& transport = program.transport();
    for (int i = 0;
         i < 3 && !(transport.loopMode() == tb::playback::PlayMode::LoopList && transport.autoAdvance()); ++i)
        transport.nextMode();
    // The lyrics window open, as the user opens it.
    run.window().findChild<QToolButton*>(QStringLiteral("geci_button"))->click();

    int started = 0;
    long first = -1;
    long tenth = -1;
    QObject::connect(&transport, &tb::playback::Transport::favouriteStarted, [&] { ++started; });
    // Once a song plays, on to its last seconds.
    QTimer skip;
    skip.setInterval(100);
    QObject::connect(&skip, &QTimer::timeout, [&] {
        auto* player = run.player.data();
        if (!player || player->playState() != tb::playback::PlayState::Playing)
            return;
        const double length = player->duration();
        if (length > 4 && player->currentPosition() < length - 3)
            player->setCurrentPosition(length - 2);
        if (started == 1 && first < 0)
            first = residentKiB();
        if (started == 10 && tenth < 0)
            tenth = residentKiB();
    });
    skip.start();

    QElapsedTimer clock;
    clock.start();
    transport.next();
    const int total = std::min(songs, favourites.rowCount());
    while (started <= total && clock.elapsed() < qint64(total) * 30000) {
        QTest::qWait(200);
        // Each of the first ten songs, where the player warms up, then every tenth.
        if (started > 0 && (started <= 10 || started % 10 == 0)) {
            static int reported = 0;
            if (reported != started) {
                reported = started;
                // Heap and mapped library pages apart: a codec's first use maps its code.
                std::printf("song %3d  rss %.1f MiB (anon %.1f, file %.1f)  %.0f s\n", started,
                            mib(residentKiB()), mib(statusKiB("RssAnon")), mib(statusKiB("RssFile")),
                            double(clock.elapsed()) / 1000);
                std::fflush(stdout);
            }
        }
    }
    const long last = residentKiB();
    skip.stop();
    transport.stop();
    const bool lyricsOpen = program.miniLyrics() && program.miniLyrics()->isVisible();
    std::printf("songs started %d of %d in %.0f s; lyrics window open: %s\n", started, total,
                double(clock.elapsed()) / 1000, lyricsOpen ? "yes" : "no");
    std::printf(
        "rss_window_shown_mib=%.1f rss_first_song_mib=%.1f rss_10th_song_mib=%.1f rss_last_mib=%.1f\n",
        mib(shown), mib(first), mib(tenth), mib(last));
    std::printf("growth_10th_to_last_mib=%.1f growth_first_to_last_mib=%.1f (goal <= 5)\n", mib(last - tenth),
                mib(last - first));
    program.workers().shutdown();
    service.terminate();
    service.waitForFinished(5000);
    return 0;
}
