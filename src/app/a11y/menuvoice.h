#pragma once
// Says the menus of the application as they open and as the user moves through them. On
// X11 Qt 6.4 tells Orca nothing it speaks when a popup menu opens or its highlight moves:
// a blind user would open a list's menu in silence and choose blind.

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
