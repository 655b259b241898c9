#include "platform/mpvsounds.h"

#include "platform/mpvhandle.h"
#include "platform/mpvlibrary.h"

#include <QByteArray>
#include <QFileInfo>
#include <QMetaObject>
#include <QPointer>

#include <mpv/client.h>

namespace tb::platform {

MpvSounds::MpvSounds(std::function<void()> fallback, const QString& audioOutput, QObject* parent)
    : QObject(parent),
      fallback_(std::move(fallback)),
      audioOutput_(audioOutput) {}

bool MpvSounds::ensureCore() {
    if (mpv_ || coreFailed_)
        return mpv_ != nullptr;
    const MpvLibrary* library = MpvLibrary::shared();
    mpv_ = library ? createMpvHandle(*library, audioOutput_) : nullptr;
    if (!mpv_) {
        coreFailed_ = true;
        return false;
    }
    library->setWakeupCallback(mpv_, &MpvSounds::wakeup, this);
    return true;
}

MpvSounds::~MpvSounds() {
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
    if (file.isFile() && file.isReadable() && ensureCore()) {
        // An absolute path, so that no name is taken for a protocol.
        const QByteArray name = file.absoluteFilePath().toUtf8();
        const char* args[] = {"loadfile", name.constData(), "replace", nullptr};
        if (MpvLibrary::shared()->commandAsync(mpv_, 0, args) >= 0)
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
