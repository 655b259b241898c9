#pragma once
// The mini lyrics window as a screen reader meets it: a window named by its title whose
// text and description are the line being sung. The window paints its lines itself, so
// without this a screen reader would find nothing in it.

#include <QAccessibleWidget>
#include <QString>

namespace tb::gui {

class SungLineAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit SungLineAccessible(QWidget* window);

    // Gives every mini lyrics window this interface; call before the first window is made.
    static void installFactory();
    // `window` now sings `line` (empty between lines): it becomes the window's text and
    // description, and screen readers are told when it changed. True when it changed.
    static bool announce(QWidget& window, const QString& line);

    void* interface_cast(QAccessible::InterfaceType type) override;

    // The text interface over the sung line; it has no selection and no cursor.
    void selection(int, int* start, int* end) const override;
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QString text(int start, int end) const override;
    int characterCount() const override;
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int offset, int* start, int* end) const override;

private:
    QString line() const;
};

}  // namespace tb::gui
