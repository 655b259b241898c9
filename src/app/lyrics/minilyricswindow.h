#pragma once
// The mini lyrics window (`TForm3`): a small frameless window, always on top and without
// a taskbar button, that scrolls the lyrics of the playing item with the sung line at the
// middle (scroll mode), or shows them as text (text mode). Created once, shown and hidden.
//
// Each drawing step composes a whole frame off screen and the paint event copies it in
// one piece; the background is never erased, so ten steps a second do not flicker. Each
// line's text is laid out once per timeline, and a step whose picture would be the same
// as the last one (paused, idle, or a still layout) composes and repaints nothing.

#include "core/lyrics/timelineentry.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPoint>
#include <QStaticText>
#include <QString>
#include <QWidget>

#include <memory>
#include <vector>

class QAction;
class QMenu;
class QPlainTextEdit;

namespace tb::a11y {
class Announcer;
}

namespace tb::config {
class ConfigDocument;
struct LyricLook;
}  // namespace tb::config
namespace tb::lyrics {
class Lyrics;
}
namespace tb::ports {
class Desktop;
class Prompts;
}  // namespace tb::ports

namespace tb::gui {

// What the window works with. The program owns all of it; the window only uses it.
struct MiniLyricsParts {
    lyrics::Lyrics* lyrics = nullptr;          // timeline, width, text-mode content, new download
    config::ConfigDocument* config = nullptr;  // scheme pairs; the choice is saved here
    config::LyricLook* look = nullptr;         // the main window's lyric colours and `LyricStyle`
    ports::Prompts* prompts = nullptr;         // the copy and lyric-folder messages
    ports::Desktop* desktop = nullptr;         // shows the lyric file or its folder
    QString styleNames;                        // `LyricStyleNames`
    int fontSize = 10;                         // `LyricFontSize`
};

class MiniLyricsWindow : public QWidget {
    Q_OBJECT
public:
    // Starts hidden, 320 × 180, in scroll mode. Without parts (until the program hands
    // them in) it draws nothing and its menu items that need a part do nothing.
    explicit MiniLyricsWindow(MiniLyricsParts parts = {}, QWidget* parent = nullptr);
    ~MiniLyricsWindow() override;

    // The lyric face: Tahoma, else 宋体, else the default sans, at `pointSize` points.
    static QFont lyricFont(int pointSize);
    // Pixel width of a timeline entry in the lyric font (what `FitLyricWindow` measures).
    int measure(const QString& entry) const;

    // Puts the window at the centre of `other` the first time it is called; later calls
    // leave the window where the user put it.
    void centreOver(const QWidget& other);
    // Marks the scheme item named `LyricStyle` and no other; call after a skin choice.
    void showSchemeCheck();

    // True while the text box covers the paint area.
    bool textMode() const;
    // The window colour the frames are filled with.
    QColor background() const { return background_; }
    // The last frame composed, at the window's device pixel ratio.
    const QImage& frame() const { return frame_; }
    // The context menu `lrc_memu`.
    QMenu* contextMenu() const { return menu_; }

public slots:
    // One drawing step at player position `positionMs`: composes a frame and shows it.
    void step(int positionMs);
    // A step at the last position, for a change of look that no position step may follow.
    void redraw();
    // `FitLyricWindow`'s result: the width, and the least width the window may have.
    void applyWidth(int width);

signals:
    // Fires whenever the window closes, by any means: the lyrics switch resets and
    // `LyricsShown` becomes false.
    void closed();
    // Fires when the mode switch turns the scroll display off (false, text mode) or on
    // (true, scroll mode): `LyricsShown` follows.
    void lyricsShownChanged(bool shown);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void buildMenu();
    void updateModeItem();
    void switchMode();
    void copyText();
    void chooseScheme(QAction* item);
    void openLyricFolder();
    // The window edges under `pos` that a press there resizes.
    Qt::Edges edgesAt(const QPoint& pos) const;
    // The resize cursor for `edges`, or the normal one.
    void showEdgeCursor(Qt::Edges edges);

    // A timeline line laid out for drawing, and its pixel width.
    struct Line {
        QStaticText text;
        int width = 0;
    };
    // What decides a frame's picture; a step that finds the same as last time draws nothing.
    struct FrameKey {
        const void* timeline = nullptr;
        int width = 0, height = 0, k = 0, cx = 0, y0 = 0;
        qreal pixelRatio = 1;  // device pixels per window pixel
        QRgb background = 0, normal = 0, current = 0;
        bool operator==(const FrameKey&) const = default;
    };
    // Line `j` of the timeline the lines were laid out for, laid out on first use.
    const Line& line(int j);

    MiniLyricsParts parts_;
    QFont font_;                            // the lyric font at `LyricFontSize` points
    QColor background_;                     // the window colour; black once a scheme is chosen
    QImage frame_;                          // the frame composed by the last step
    a11y::Announcer* announcer_ = nullptr;  // says each new sung line
    FrameKey drawn_;                        // what frame_ shows
    int lineHeight_ = 0;                    // the line pitch: the font's height plus 2
    // The timeline whose lines are laid out in lines_, kept so its address stays its own.
    std::shared_ptr<const lyrics::TimelineEntries> linesOf_;
    std::vector<std::unique_ptr<Line>> lines_;  // laid-out lines, by entry; empty until drawn
    int position_ = 0;                          // `PositionMs` of the last step
    QPlainTextEdit* memo_ = nullptr;            // `lrc_memo`
    QMenu* menu_ = nullptr;                     // `lrc_memu`
    QMenu* schemes_ = nullptr;                  // `peise`
    QAction* modeItem_ = nullptr;               // `N8`
    QPoint dragOffset_;                         // press point relative to the window
    Qt::Edges resizeEdges_;                     // edges under the press point: a drag there resizes
    bool pressed_ = false;                      // the left button is down on the window
    bool dragging_ = false;                     // the drag is being followed by hand
    bool placed_ = false;                       // centred once already
};

}  // namespace tb::gui
