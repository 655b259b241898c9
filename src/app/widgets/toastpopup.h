#pragma once
// The toast popup (`MSNPopUp1`): a small window that slides in near the bottom-right
// corner of the desktop, shows a bold title above a centred text and goes by itself.

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

class QLabel;
class QTimer;
class QVariantAnimation;

namespace tb::gui {

class ToastPopup : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 160;
    static constexpr int kHeight = 90;
    static constexpr int kDefaultTimeoutMs = 4000;

    // Shows popups and keeps their cascade: a popup shown while earlier ones are up takes
    // the next free place above them (then the next column to the left) instead of
    // replacing them.
    class Stack {
    public:
        Stack() = default;
        ~Stack();
        Stack(const Stack&) = delete;
        Stack& operator=(const Stack&) = delete;

        // Shows a popup with `title` and `text`; it deletes itself when it has gone.
        ToastPopup* show(const QString& title, const QString& text);
        // How long the next popups stay up, in milliseconds.
        void setTimeout(int ms) { timeoutMs_ = ms; }
        int timeout() const { return timeoutMs_; }
        // The popups now up, oldest first.
        QList<ToastPopup*> shown() const;

    private:
        // The lowest place that no popup still up holds; forgets the popups gone.
        int freePlace();

        int timeoutMs_ = kDefaultTimeoutMs;   // time-out of the next popups
        QList<QPointer<ToastPopup>> popups_;  // popups shown, possibly gone since
    };

    // A popup that takes cascade place `place` (0 is the corner) and goes after `timeoutMs`.
    ToastPopup(const QString& title, const QString& text, int place, int timeoutMs);

    // Shows the popup at its place and slides it in, without taking the focus.
    void popUp();
    // Where the popup rests on the desktop for cascade place `place`.
    static QPoint placePosition(int place);

    int place() const { return place_; }
    QString title() const;
    QString text() const;

signals:
    // Fires when the user clicks the popup.
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    // Shows the part of the popup that has slid in: `hidden` pixels are still below.
    void setHiddenRows(int hidden);
    void slideOut();

    int place_;                           // cascade place, 0 at the corner
    bool leaving_ = false;                // sliding out after the time-out
    QWidget* panel_ = nullptr;            // the face that slides; the window clips it
    QLabel* icon_ = nullptr;              // the program icon, top-left
    QLabel* title_ = nullptr;             // bold title
    QLabel* text_ = nullptr;              // centred plain text
    QTimer* timeout_ = nullptr;           // when the popup goes
    QVariantAnimation* slide_ = nullptr;  // slides in, and out again
};

}  // namespace tb::gui
