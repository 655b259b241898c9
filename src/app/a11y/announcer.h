#pragma once
// Says a short text through the screen reader without moving the focus: a new lyric line,
// a changed play state, a toast. An invisible notification object in its window; each
// say() tells screen readers that it appeared with the text as its name. The name- and
// description-change events that Qt 6.4 sends are not spoken by Orca (they carry the object,
// not the text), while a notification that shows always is.

#include <QString>
#include <QWidget>

namespace tb::a11y {

class Announcer : public QWidget {
    Q_OBJECT
public:
    // An announcer in the window of `parent`; it stays hidden, taking no room, focus or clicks.
    explicit Announcer(QWidget* parent);

    // Has screen readers say `text` now; nothing when no screen reader listens or `text` is empty.
    void say(const QString& text);
    // What was said last: the notification's name.
    QString said() const { return said_; }

private:
    QString said_;
};

}  // namespace tb::a11y
