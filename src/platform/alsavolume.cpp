/*
 * Wraps one ALSA mixer element as a two-channel volume on a 0 to 65535 scale. The constructor
 * keeps the first of "Master" or "PCM" that has a playback volume with a real range. If any step
 * fails, the mixer is closed, setLevel() does nothing and level() returns an empty Level.
 */
#include "platform/alsavolume.h"

#include <alsa/asoundlib.h>

#include <algorithm>

namespace tb::platform {

namespace {

// Returns null for an element that exists but has no playback volume, so the caller moves on to
// the next candidate.
snd_mixer_elem_t* findPlaybackElement(snd_mixer_t* mixer, const char* name) {
    snd_mixer_selem_id_t* id = nullptr;
    if (snd_mixer_selem_id_malloc(&id) < 0)
        return nullptr;
    snd_mixer_selem_id_set_index(id, 0);
    snd_mixer_selem_id_set_name(id, name);
    snd_mixer_elem_t* element = snd_mixer_find_selem(mixer, id);
    snd_mixer_selem_id_free(id);
    if (element && !snd_mixer_selem_has_playback_volume(element))
        return nullptr;
    return element;
}

}  // namespace

AlsaVolume::AlsaVolume(const QString& device) {
    snd_mixer_t* mixer = nullptr;
    if (snd_mixer_open(&mixer, 0) < 0)
        return;
    const QByteArray name = device.toLocal8Bit();
    if (snd_mixer_attach(mixer, name.constData()) < 0 ||
        snd_mixer_selem_register(mixer, nullptr, nullptr) < 0 || snd_mixer_load(mixer) < 0) {
        snd_mixer_close(mixer);
        return;
    }
    for (const char* candidate : {"Master", "PCM"}) {
        snd_mixer_elem_t* element = findPlaybackElement(mixer, candidate);
        long min = 0, max = 0;
        // A range where max equals min is skipped, because toLevel() divides by max minus min.
        if (element && snd_mixer_selem_get_playback_volume_range(element, &min, &max) == 0 && max > min) {
            element_ = element;
            min_ = min;
            max_ = max;
            elementName_ = QLatin1String(candidate);
            break;
        }
    }
    if (!element_) {
        snd_mixer_close(mixer);
        return;
    }
    mixer_ = mixer;
}

AlsaVolume::~AlsaVolume() {
    if (mixer_)
        snd_mixer_close(mixer_);
}

int AlsaVolume::toLevel(long raw) const {
    raw = std::clamp(raw, min_, max_);
    // Rounds to the nearest step: on a range of 0 to 100, raw 50 gives (3276750 + 50) / 100 =
    // 32768.
    return int(((raw - min_) * 65535 + (max_ - min_) / 2) / (max_ - min_));
}

long AlsaVolume::toRaw(int level) const {
    const long clamped = std::clamp(level, 0, 65535);
    // Rounds the other way: level 32768 on 0 to 100 gives (3276800 + 32767) / 65535 = 50, so the
    // value round-trips.
    return min_ + (clamped * (max_ - min_) + 32767) / 65535;
}

ports::Volume::Level AlsaVolume::level() const {
    if (!element_)
        return {};
    // Picks up changes other programs made since the last look.
    snd_mixer_handle_events(mixer_);
    long left = 0, right = 0;
    if (snd_mixer_selem_get_playback_volume(element_, SND_MIXER_SCHN_FRONT_LEFT, &left) < 0)
        left = min_;
    if (snd_mixer_selem_is_playback_mono(element_) ||
        snd_mixer_selem_get_playback_volume(element_, SND_MIXER_SCHN_FRONT_RIGHT, &right) < 0)
        right = left;
    return {toLevel(left), toLevel(right)};
}

void AlsaVolume::setLevel(Level level) {
    if (!element_)
        return;
    if (snd_mixer_selem_is_playback_mono(element_)) {
        // A mono element takes the louder of the two sides for all its channels.
        snd_mixer_selem_set_playback_volume_all(element_, toRaw(std::max(level.left, level.right)));
        return;
    }
    snd_mixer_selem_set_playback_volume(element_, SND_MIXER_SCHN_FRONT_LEFT, toRaw(level.left));
    snd_mixer_selem_set_playback_volume(element_, SND_MIXER_SCHN_FRONT_RIGHT, toRaw(level.right));
}

}  // namespace tb::platform
