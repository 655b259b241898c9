#pragma once
// Says each menu of the application as it opens. On X11 Qt 6.4 tells Orca nothing it speaks
// when a popup menu opens (Orca says the window, "Lyrafon frame."), so a list's menu opened
// by the menu key seemed not to open; its items Orca does read as the highlight moves.

#include <QObject>

namespace tb::a11y {

class Announcer;

class MenuVoice : public QObject {
    Q_OBJECT
public:
    // Watches every menu the application shows and speaks through `announcer`, which must
    // outlive it.
    explicit MenuVoice(Announcer& announcer, QObject* parent = nullptr);
    ~MenuVoice() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Announcer& announcer_;
};

}  // namespace tb::a11y
