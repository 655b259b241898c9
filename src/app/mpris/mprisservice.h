#pragma once
// The program on the session bus as "org.mpris.MediaPlayer2.tonebrook": the object at
// /org/mpris/MediaPlayer2 with the root and the player interface. Without a bus, or where
// the name is taken, the program runs on without it and says so in one line on stderr.

#include "app/mpris/mprisparts.h"

#include <QDBusConnection>
#include <QObject>

namespace tb::gui {

class MprisPlayer;
class MprisRoot;

class MprisService : public QObject {
    Q_OBJECT
public:
    MprisService(const QDBusConnection& bus, const MprisParts& parts, QObject* parent = nullptr);
    ~MprisService() override;

    // The well-known name taken on the bus.
    static const QString kServiceName;

    // Whether the name and the object are on the bus.
    bool registered() const { return registered_; }
    // Reads the player's properties again and announces what changed.
    void refresh();

private:
    QDBusConnection bus_;            // the session bus, or one that never connected
    MprisRoot* root_ = nullptr;      // org.mpris.MediaPlayer2, a child of this object
    MprisPlayer* player_ = nullptr;  // org.mpris.MediaPlayer2.Player, a child of this object
    bool registered_ = false;        // the name and the object are ours
};

}  // namespace tb::gui
