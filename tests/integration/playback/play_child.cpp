// play_child FILE: plays a WAV file through the real player (null audio) in a process of its
// own, so the test can hand it a library folder of its choosing. Prints "installed=M.m" as
// the start-up check finds libmpv, then the play-state text the play panel shows for each
// state, and ends at the first "正在播放" or "连接失败" (exit 4 after 15 s without one).

#include "core/playback/playstate.h"
#include "core/playback/transport.h"
#include "platform/mpvplayer.h"
#include "platform/mpvprobe.h"

#include <QCoreApplication>
#include <QTimer>

#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 2)
        return 2;
    const unsigned long version = tb::platform::MpvProbe::installedVersion();
    std::printf("installed=%lu.%lu\n", version >> 16, version & 0xffff);
    std::fflush(stdout);
    tb::platform::MpvPlayer player(nullptr, QStringLiteral("null"));
    QObject::connect(
        &player, &tb::ports::MediaPlayer::playStateChanged, &app, [](tb::playback::PlayState state) {
            const auto text = tb::playback::Transport::stateText(state);
            std::printf("%s\n", text ? text->toUtf8().constData() : "?");
            std::fflush(stdout);
            if (state == tb::playback::PlayState::Playing || state == tb::playback::PlayState::Failed)
                // A failure may come within play() itself, before the loop runs.
                QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
        });
    player.setUrl(QByteArray(argv[1]), tb::playback::MediaSource::LocalFile);
    player.play();
    QTimer::singleShot(15000, &app, [] { QCoreApplication::exit(4); });
    return app.exec();
}
