#include "platform/mpvsounds.h"

#include "platform/mpvhandle.h"
#include "platform/mpvlibrary.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFileInfo>
#include <QMetaObject>
#include <QPointer>

#include <mpv/client.h>

#include <utility>

namespace tb::platform {

MpvSounds::MpvSounds(std::function<void()> fallback, const QString& audioOutput, QObject* parent)
    : QObject(parent),
      fallback_(std::move(fallback)),
      audioOutput_(audioOutput) {}

void MpvSounds::makeCore() {
    if (maker_.joinable() || mpv_ || coreFailed_)
        return;
    maker_ = std::thread([this, audioOutput = audioOutput_] {
        const MpvLibrary* library = MpvLibrary::shared();
        made_ = library ? createMpvHandle(*library, audioOutput) : nullptr;
        // The destructor joins this thread first, so the object is still there to post to.
        QMetaObject::invokeMethod(
            this, [this] { adoptCore(); }, Qt::QueuedConnection);
    });
}

void MpvSounds::adoptCore() {
    maker_.join();
    mpv_ = std::exchange(made_, nullptr);
    coreFailed_ = mpv_ == nullptr;
    if (mpv_)
        MpvLibrary::shared()->setWakeupCallback(mpv_, &MpvSounds::wakeup, this);
    const QString path = std::exchange(waiting_, QString());
    if (!path.isEmpty())
        start(path);
}

MpvSounds::~MpvSounds() {
    if (maker_.joinable()) {
        maker_.join();
        // A core made for a sound that never got to play: its hand-over dies with us, and
        // the core is ended below like an adopted one.
        QCoreApplication::removePostedEvents(this);
        mpv_ = std::exchange(made_, nullptr);
    }
    if (!mpv_)
        return;
    // Once this returns no mpv thread is inside wakeup(); a drain already queued dies with us.
    const MpvLibrary* library = MpvLibrary::shared();
    library->setWakeupCallback(mpv_, nullptr, nullptr);
    library->terminateDestroy(mpv_);
    mpv_ = nullptr;
}

void MpvSounds::play(const QString& path) {
    const QFileInfo file(path);
    if (!file.isFile() || !file.isReadable() || coreFailed_)
        return fail();
    if (!mpv_) {
        waiting_ = file.absoluteFilePath();
        makeCore();
        return;
    }
    start(file.absoluteFilePath());
}

void MpvSounds::start(const QString& path) {
    // An absolute path, so that no name is taken for a protocol.
    const QByteArray name = path.toUtf8();
    const char* args[] = {"loadfile", name.constData(), "replace", nullptr};
    if (!mpv_ || MpvLibrary::shared()->commandAsync(mpv_, 0, args) < 0)
        fail();
}

void MpvSounds::fail() {
    QPointer<MpvSounds> alive(this);
    if (fallback_)
        fallback_();
    if (alive)
        emit finished(false);
}

void MpvSounds::wakeup(void* self) {
    auto* sounds = static_cast<MpvSounds*>(self);
    QMetaObject::invokeMethod(
        sounds, [sounds] { sounds->drainEvents(); }, Qt::QueuedConnection);
}

void MpvSounds::drainEvents() {
    QPointer<MpvSounds> alive(this);
    while (alive && mpv_) {
        const mpv_event* event = MpvLibrary::shared()->waitEvent(mpv_, 0);
        if (event->event_id == MPV_EVENT_NONE)
            break;
        if (event->event_id != MPV_EVENT_END_FILE)
            continue;
        const auto* end = static_cast<const mpv_event_end_file*>(event->data);
        if (end->reason == MPV_END_FILE_REASON_EOF) {
            emit finished(true);
        } else if (end->reason == MPV_END_FILE_REASON_ERROR) {
            fail();
        }
    }
}

}  // namespace tb::platform
