#include "platform/mpvsounds.h"

#include "platform/mpvhandle.h"

#include <QByteArray>
#include <QFileInfo>
#include <QMetaObject>
#include <QPointer>

#include <mpv/client.h>

namespace tb::platform {

MpvSounds::MpvSounds(std::function<void()> fallback, const QString& audioOutput, QObject* parent)
    : QObject(parent),
      fallback_(std::move(fallback)) {
    mpv_ = createMpvHandle(audioOutput);
    if (mpv_)
        mpv_set_wakeup_callback(mpv_, &MpvSounds::wakeup, this);
}

MpvSounds::~MpvSounds() {
    if (!mpv_)
        return;
    // Once this returns no mpv thread is inside wakeup(); a drain already queued dies with us.
    mpv_set_wakeup_callback(mpv_, nullptr, nullptr);
    mpv_terminate_destroy(mpv_);
    mpv_ = nullptr;
}

void MpvSounds::play(const QString& path) {
    const QFileInfo file(path);
    if (mpv_ && file.isFile() && file.isReadable()) {
        // An absolute path, so that no name is taken for a protocol.
        const QByteArray name = file.absoluteFilePath().toUtf8();
        const char* args[] = {"loadfile", name.constData(), "replace", nullptr};
        if (mpv_command_async(mpv_, 0, args) >= 0)
            return;
    }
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
        const mpv_event* event = mpv_wait_event(mpv_, 0);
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
