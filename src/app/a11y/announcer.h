#pragma once
// Says a short text through the screen reader without moving the focus: a new lyric line,
// a changed play state, a toast. An invisible notification object in its window; each
// say() tells screen readers that it appeared with the text as its name. The name- and
// description-change events that Qt 6.4 sends are not spoken by Orca (they carry the object,
// not the text), while a notification that shows always is.

#include <QString>
#include <QStringList>
#include <QWidget>

class QTimer;

namespace tb::a11y {

class Announcer : public QWidget {
    Q_OBJECT
public:
    // An announcer in the window of `parent`; it stays hidden, taking no room, focus or clicks.
    explicit Announcer(QWidget* parent);

    // Has screen readers say `text` at once; nothing when `text` is empty. Texts said within
    // a moment of each other go out together: a screen reader drops an announcement that a
    // newer one of the same object follows too closely.
    void say(const QString& text);
    // What went out last: the notification's name.
    QString said() const { return said_; }

private:
    void flush();

    QStringList pending_;  // said, not yet sent
    QTimer* gather_;       // sends what gathered
    QString said_;
};

}  // namespace tb::a11y
