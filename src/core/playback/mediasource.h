#pragma once
// Where an item the player opens comes from, and what such an item may be: the service's
// songs and stations are web addresses, a song the user added is a file on this computer.
// Nothing else reaches the player: no other scheme of the media library (its generators,
// in-memory or edit-list sources), no local file named by the service, no address in place
// of a local song.

#include <QByteArray>

namespace tb::playback {

enum class MediaSource {
    Web,        // an http or https address
    LocalFile,  // an absolute path to a regular file
};

// Whether `url` may be opened as an item of `source`.
bool mayOpen(const QByteArray& url, MediaSource source);

}  // namespace tb::playback
