#include "platform/mpvsounds.h"

#include <QByteArray>
#include <QFileInfo>
#include <QMetaObject>
#include <QPointer>
#include <QStringList>

#include <mpv/client.h>

#include <clocale>

namespace tb::platform {

namespace {

// Used when the caller names no outputs; the desktop's sound server first.
constexpr const char* kDefaultOutputs = "pulse,alsa,null";

// The "ao" list as asked, always ending in the null output so that a machine without a
// sound device still opens the file.
QByteArray outputList(const QString& asked) {
    QStringList outputs;
    for (const QString& part : asked.split(u',', Qt::SkipEmptyParts))
        outputs << part.trimmed();
    if (outputs.isEmpty())
        return kDefaultOutputs;
    if (outputs.last() != QLatin1String("null"))
        outputs << QStringLiteral("null");
    return outputs.join(u',').toUtf8();
}

// An idle, audio-only core with nothing of the user's mpv set-up. Null on failure.
mpv_handle* createCore(const QByteArray& outputs) {
    // mpv refuses to start under a locale whose decimal point is not ".".
    std::setlocale(LC_NUMERIC, "C");
    mpv_handle* mpv = mpv_create();
    if (!mpv)
        return nullptr;
    const std::pair<const char*, const char*> options[] = {
        {"config", "no"},
        {"terminal", "no"},
        {"load-scripts", "no"},
        {"osc", "no"},
        {"ytdl", "no"},
        {"input-default-bindings", "no"},
        {"vo", "null"},
        {"video", "no"},
        {"audio-display", "no"},
        {"idle", "yes"},
        {"audio-client-name", "Lyrafon"},
        {"ao", outputs.constData()},
    };
    for (const auto& [name, value] : options)
        mpv_set_option_string(mpv, name, value);
    if (mpv_initialize(mpv) < 0) {
        mpv_terminate_destroy(mpv);
        return nullptr;
    }
    return mpv;
}

}  // namespace

MpvSounds::MpvSounds(std::function<void()> fallback, const QString& audioOutput, QObject* parent)
    : QObject(parent), fallback_(std::move(fallback)) {
    mpv_ = createCore(outputList(audioOutput));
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
    QMetaObject::invokeMethod(sounds, [sounds] { sounds->drainEvents(); }, Qt::QueuedConnection);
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
