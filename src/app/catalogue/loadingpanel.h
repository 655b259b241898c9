#pragma once
// The loading indicator (`loadingp`): a small white panel with a turning picture that
// floats over the middle of the list area while a catalogue fetch runs. A press on it
// hides it.

#include <QFrame>

class QLabel;
class QMovie;

namespace tb::gui {

class LoadingPanel : public QFrame {
    Q_OBJECT
public:
    // Hidden at start.
    explicit LoadingPanel(QWidget* parent = nullptr);

    // Shows the panel above its siblings.
    void popUp();

    QLabel* picture = nullptr;  // the turning picture (`loading_picture`)
    QLabel* caption = nullptr;  // "正在获取数据,请稍候..." (`loading_caption`)
    QMovie* movie = nullptr;    // the animation the picture shows

protected:
    void mousePressEvent(QMouseEvent* event) override;
    // The picture turns only while the panel shows: a hidden panel wakes nothing.
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
};

}  // namespace tb::gui
