#pragma once

#include <QPixmap>
#include <QString>
#include <QTimer>
#include <QWidget>

namespace tb::gui {

// The status bar's scrolling message pane: the text runs from the right edge to the
// left, one pixel per step, and starts again from the right once it has left.
//
// The text and what lies behind it (the window's and the pane's styled backgrounds) are
// each drawn once into a picture; a step only copies the two, the text shifted, and
// repaints nothing behind the pane. Nothing ticks while the pane cannot be seen
// (hidden, or its window minimised).
class Marquee : public QWidget {
    Q_OBJECT

public:
    explicit Marquee(QWidget* parent = nullptr);

    // The most characters the pane shows: a line far longer than anyone reads scrolling,
    // and still cheap to measure and draw.
    static constexpr qsizetype kMaxChars = 2000;

    // Replaces the shown text, cut to kMaxChars; it enters again from the right edge (on a
    // stopped pane it stands at the left until the scrolling resumes).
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
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void step();
    void updateTimer();
    // Draws the text into textPicture_ when it is missing.
    void prepareText();
    // Draws the styled background into backgroundPicture_ when it is missing.
    void prepareBackground();

    QString text_;                      // the message that scrolls
    int delay_ = 30;                    // scroll delay in ms, 0 = still
    int offset_ = 0;                    // left edge of the text, relative to the pane's left edge
    int textWidth_ = -1;                // pixel width of text_ in the pane's font; -1 until measured
    bool started_ = false;              // the text has made its first step since it was set
    QTimer timer_;                      // one tick per step while the pane can be seen and the delay is not 0
    QPixmap textPicture_;               // text_ drawn once over transparency; null until needed
    QPixmap backgroundPicture_;         // the pane's styled background; null until needed
    QWidget* watchedWindow_ = nullptr;  // the top-level window whose minimising stops the steps
};

}  // namespace tb::gui
