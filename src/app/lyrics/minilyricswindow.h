#pragma once

#include <QWidget>

namespace tb::gui {

// The mini lyrics window (`TForm3`): small, frameless and always on top. It starts hidden.
class MiniLyricsWindow : public QWidget {
    Q_OBJECT
public:
    explicit MiniLyricsWindow(QWidget* parent = nullptr);
};

}  // namespace tb::gui
