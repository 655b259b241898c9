#pragma once
// Shows the deferred notices: plays the sound, shows the popup or message box the notice
// stands for, and hands its follow-up on.

#include "app/widgets/toastpopup.h"
#include "core/shell/notices.h"

#include <QObject>
#include <QPointer>
#include <QString>

class QWidget;

namespace tb::ports {
class Desktop;
class Prompts;
class Sounds;
}  // namespace tb::ports

namespace tb::gui {

class NoticeView : public QObject {
    Q_OBJECT
public:
    // `appDir` holds the sound files and the updater. The mini lyrics window may be null.
    NoticeView(shell::Notices& notices, ports::Prompts& prompts, ports::Sounds& sounds,
               ports::Desktop& desktop, const QString& appDir, QWidget* miniLyricsWindow,
               QObject* parent = nullptr);

    // The popups; the login worker sets their time-out through it.
    ToastPopup::Stack& toasts() { return toasts_; }

signals:
    // Fires when a popup shows `text`: a screen reader is to say it, as a sighted user sees it.
    void popupShown(const QString& text);
    // Fires when the user answers Yes to TalliesShort: open the web page `linkCode` (TalliesHelp).
    void openWebPageRequested(tb::shell::LinkCode linkCode);
    // Fires when the user answers Yes to DownloadCheckFailed: run the "直接下载" command again.
    void directDownloadRequested();
    // Fires after LoggedIn's popup: start the update check.
    void updateCheckRequested();
    // Fires after UpdateAvailable has started the updater: the program must end now.
    void endProgramRequested();

private:
    // Carries out `action`; a told notice shows `toldTitle` and `toldText`, any other the
    // title and text the notices hold for it.
    void show(const shell::Notices::Action& action, const QString& toldTitle, const QString& toldText);
    void closeMiniLyrics();

    shell::Notices& notices_;       // `NoticeCode`, `NoticeText` and the prepared popup
    ports::Prompts& prompts_;       // the message boxes
    ports::Sounds& sounds_;         // the notice sounds
    ports::Desktop& desktop_;       // starts the updater
    QString appDir_;                // ends with "/"
    QPointer<QWidget> miniLyrics_;  // `TForm3`, closed before the boxes of 15, 16 and 17
    ToastPopup::Stack toasts_;      // `MSNPopUp1`
};

}  // namespace tb::gui
