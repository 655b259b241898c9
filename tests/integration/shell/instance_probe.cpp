// instance_probe SOCKET first|busy|second
//   first:  become the running copy, print "ready", print "activated" on a hand-over and end.
//   busy:   as first, but block the event loop for three seconds right after "ready".
//   second: hand over to the running copy; print "handed-over" or "alone".

#include "platform/singleinstance.h"

#include <QCoreApplication>
#include <QTimer>

#include <cstdio>
#include <thread>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 3)
        return 2;
    const QString mode = QString::fromLocal8Bit(argv[2]);
    tb::platform::SingleInstance instance(QString::fromLocal8Bit(argv[1]));
    if (mode == u"second") {
        std::puts(instance.handOver() ? "handed-over" : "alone");
        return 0;
    }
    if (instance.handOver() || !instance.listen())
        return 3;
    QObject::connect(&instance, &tb::platform::SingleInstance::activationRequested, &app, [] {
        std::puts("activated");
        std::fflush(stdout);
        QCoreApplication::quit();
    });
    std::puts("ready");
    std::fflush(stdout);
    if (mode == u"busy") {
        std::this_thread::sleep_for(std::chrono::seconds(3));
        std::puts("awake");
        std::fflush(stdout);
    }
    QTimer::singleShot(20000, &app, [] { QCoreApplication::exit(4); });
    return app.exec();
}
