#pragma once
// org.mpris.MediaPlayer2.Player: the play state, the current item with its lyrics, and the
// transport's own commands, for desktop media keys and panel widgets.
//
// What clients send is checked as the MPRIS rules ask: commands before the login, a stale
// track id, a position outside the item, a volume that is no number are ignored; a volume
// out of range and a seek before the start are clamped; a seek past the end goes to the
// next song. Every change of a property but Position is announced with PropertiesChanged.

#include "app/mpris/mprisparts.h"
#include "core/ports/mediaplayer.h"

#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QPointer>
#include <QVariantMap>

namespace tb::gui {

class MprisPlayer : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2.Player")
    Q_PROPERTY(QString PlaybackStatus READ playbackStatus)
    Q_PROPERTY(QString LoopStatus READ loopStatus WRITE setLoopStatus)
    Q_PROPERTY(double Rate READ rate WRITE setRate)
    Q_PROPERTY(bool Shuffle READ shuffle WRITE setShuffle)
    Q_PROPERTY(QVariantMap Metadata READ metadata)
    Q_PROPERTY(double Volume READ volume WRITE setVolume)
    Q_PROPERTY(qlonglong Position READ position)
    Q_PROPERTY(double MinimumRate READ rate)
    Q_PROPERTY(double MaximumRate READ rate)
    Q_PROPERTY(bool CanGoNext READ canGoNext)
    Q_PROPERTY(bool CanGoPrevious READ canGoPrevious)
    Q_PROPERTY(bool CanPlay READ canPlay)
    Q_PROPERTY(bool CanPause READ canPause)
    Q_PROPERTY(bool CanSeek READ canSeek)
    Q_PROPERTY(bool CanControl READ canControl)
public:
    // `owner` is the object registered at the MPRIS path on `bus`.
    MprisPlayer(QObject* owner, const QDBusConnection& bus, const MprisParts& parts);

    // The object path of the current item's track id, or the "no track" path.
    static const QString kNoTrack;

    QString playbackStatus() const;
    QString loopStatus() const;
    void setLoopStatus(const QString& status);
    double rate() const { return 1.0; }
    void setRate(double) {}
    bool shuffle() const;
    void setShuffle(bool on);
    QVariantMap metadata() const;
    double volume() const;
    void setVolume(double volume);
    qlonglong position() const;
    bool canGoNext() const;
    bool canGoPrevious() const { return canGoNext(); }
    bool canPlay() const;
    bool canPause() const { return canPlay(); }
    bool canSeek() const;
    bool canControl() const { return true; }

    // Reads every property again and announces those that changed.
    void refresh();

public slots:
    void Next();
    void Previous();
    void Pause();
    void PlayPause();
    void Stop();
    void Play();
    void Seek(qlonglong offset);
    void SetPosition(const QDBusObjectPath& trackId, qlonglong position);
    void OpenUri(const QString&) {}

signals:
    // Fires after a seek (by the user or a client), with the new position in microseconds.
    void Seeked(qlonglong position);

private:
    // The properties announced by PropertiesChanged, as they stand.
    QVariantMap snapshot() const;
    // The current item's track id path.
    QString trackId() const;
    // The item's length in microseconds, 0 when unknown or endless.
    qlonglong length() const;
    bool hasItem() const;
    bool loggedIn() const;
    bool playing() const;

    QDBusConnection bus_;                             // where PropertiesChanged goes
    MprisParts parts_;                                // the program's objects
    QPointer<ports::MediaPlayer> player_;             // the player, which goes before this object
    quint64 track_ = 0;                               // counts the items started, for their track ids
    QVariantMap announced_;                           // the properties as last announced
    mutable quint64 lyricsGeneration_ = ~quint64(0);  // the timeline generation `lyricsText_` is of
    mutable QString lyricsText_;                      // the lyric lines of that timeline
};

}  // namespace tb::gui
