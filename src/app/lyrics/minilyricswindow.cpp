#include "lyrics/minilyricswindow.h"

namespace tb::gui {

MiniLyricsWindow::MiniLyricsWindow(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("TForm3"));
    setWindowTitle(QStringLiteral("LyrafonMini歌词秀"));
    resize(320, 180);
}

}  // namespace tb::gui
