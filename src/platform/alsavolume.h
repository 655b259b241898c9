#pragma once
// The system volume over ALSA's simple mixer: the element "Master" of a device, else
// its "PCM". The element's own range is scaled to the port's 0..65535.

#include "core/ports/volume.h"

#include <QString>

struct _snd_mixer;
struct _snd_mixer_elem;

namespace tb::platform {

class AlsaVolume : public tb::ports::Volume {
public:
    // Opens the mixer of `device`; without a usable element the object stays
    // unavailable (a machine without a sound card has none).
    explicit AlsaVolume(const QString& device = QStringLiteral("default"));
    ~AlsaVolume() override;
    AlsaVolume(const AlsaVolume&) = delete;
    AlsaVolume& operator=(const AlsaVolume&) = delete;

    bool available() const override { return element_ != nullptr; }
    Level level() const override;
    void setLevel(Level level) override;

    // The name of the element in use ("Master" or "PCM"); empty when unavailable.
    QString elementName() const { return elementName_; }

private:
    // Element volume to 0..65535, and back.
    int toLevel(long raw) const;
    long toRaw(int level) const;

    // The open mixer, or null.
    _snd_mixer* mixer_ = nullptr;
    // The playback element found, or null.
    _snd_mixer_elem* element_ = nullptr;
    // The element's playback volume range.
    long min_ = 0;
    long max_ = 0;
    // Name of the element found.
    QString elementName_;
};

}  // namespace tb::platform
