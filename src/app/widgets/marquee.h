#pragma once

#include <QString>
#include <QTimer>
#include <QWidget>

namespace tb::gui {

// The status bar's scrolling message pane: the text runs from the right edge to the
// left, one pixel per step, and starts again from the right once it has left.
class Marquee : public QWidget {
    Q_OBJECT

public:
    explicit Marquee(QWidget* parent = nullptr);

    // Replaces the shown text; it enters again from the right edge (on a stopped pane
    // it stands at the left until the scrolling resumes).
    void setText(const QString& text);
    QString text() const { return text_; }

    // Milliseconds between two one-pixel steps; 0 stops the scrolling where it stands.
    void setScrollDelay(int ms);
    int scrollDelay() const { return delay_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    // Fires when the pane is pressed with the left mouse button.
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void step();
    void updateTimer();
    int textWidth() const;

    QString text_;          // the message that scrolls
    int delay_ = 30;        // scroll delay in ms, 0 = still
    int offset_ = 0;        // left edge of the text, relative to the pane's left edge
    bool started_ = false;  // the text has made its first step since it was set
    QTimer timer_;          // one tick per step while the pane is shown and the delay is not 0
};

}  // namespace tb::gui
