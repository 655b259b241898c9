/*
 * Turns the notices raised by shell::Notices into what the user sees and hears. Both of Notices'
 * signals end in show(): due brings only a code, and told brings a code with its own title and
 * text. show() looks up the code's Action, plays its sound, closes the mini lyrics window if
 * asked, shows a popup or a message box, then carries out the follow-up, some of which wait for a
 * Yes answer. Follow-ups leave as signals for the program, except starting the updater through
 * Desktop.
 */
#include "app/shell/noticeview.h"

#include "core/ports/desktop.h"
#include "core/ports/prompts.h"
#include "core/ports/sounds.h"

#include <QWidget>

namespace tb::gui {

using Action = shell::Notices::Action;

NoticeView::NoticeView(shell::Notices& notices, ports::Prompts& prompts, ports::Sounds& sounds,
                       ports::Desktop& desktop, const QString& appDir, QWidget* miniLyricsWindow,
                       QObject* parent)
    : QObject(parent),
      notices_(notices),
      prompts_(prompts),
      sounds_(sounds),
      desktop_(desktop),
      appDir_(appDir),
      miniLyrics_(miniLyricsWindow) {
    // Normalised so appDir_ + action.sound forms a path: "/opt/app" + "a.wav" gives
    // "/opt/app/a.wav". An empty directory stays empty.
    if (!appDir_.isEmpty() && !appDir_.endsWith(u'/'))
        appDir_ += u'/';
    connect(&notices_, &shell::Notices::due, this,
            [this](shell::Notice code) { show(shell::Notices::action(code), {}, {}); });
    connect(&notices_, &shell::Notices::told, this,
            [this](shell::Notice code, const QString& title, const QString& text) {
                show(shell::Notices::action(code), title, text);
            });
}

void NoticeView::show(const Action& action, const QString& toldTitle, const QString& toldText) {
    if (!action.sound.isEmpty())
        sounds_.play(appDir_ + action.sound);
    if (action.closeMiniLyrics)
        closeMiniLyrics();
    notices_.changeNoticeText(action);
    const bool told = action.source == Action::Source::Told;
    const QString title = told ? toldTitle : notices_.titleFor(action);
    const QString text = told ? toldText : notices_.textFor(action);

    // Starts as Ok, so the Yes follow-ups never fire when no message box is shown (Nothing or
    // Popup).
    ports::Prompts::Answer answer = ports::Prompts::Answer::Ok;
    switch (action.show) {
    case Action::Show::Nothing: break;
    case Action::Show::Popup: {
        ToastPopup* toast = toasts_.show(title, text);
        emit popupShown(text);
        // Only this follow-up needs the toast itself. The link code is copied into the lambda, so
        // each toast keeps the code of its own notice.
        if (action.followUp == Action::FollowUp::OpenWebPageOnClick) {
            toast->setCursor(Qt::PointingHandCursor);
            connect(toast, &ToastPopup::clicked, this,
                    [this, code = action.linkCode] { emit openWebPageRequested(code); });
        }
        break;
    }
    case Action::Show::Message:
        // Notices are not queued: a notice raised while this box is open shows on top of it.
        answer = prompts_.message(text, action.caption, action.icon, action.buttons);
        break;
    }

    const bool yes = answer == ports::Prompts::Answer::Yes;
    switch (action.followUp) {
    case Action::FollowUp::None: break;
    case Action::FollowUp::OpenWebPageOnYes:
        if (yes)
            emit openWebPageRequested(action.linkCode);
        break;
    case Action::FollowUp::DirectDownloadOnYes:
        if (yes)
            emit directDownloadRequested();
        break;
    // The program is asked to end right after the updater starts, without waiting on it.
    case Action::FollowUp::StartUpdater:
        // The updater is on its own from here: not waited for, not checked.
        desktop_.startProgram(appDir_ + QStringLiteral("update"), {});
        emit endProgramRequested();
        break;
    case Action::FollowUp::UpdateCheck: emit updateCheckRequested(); break;
    case Action::FollowUp::OpenWebPageOnClick: break;  // wired to the popup above
    }
}

void NoticeView::closeMiniLyrics() {
    if (miniLyrics_ && miniLyrics_->isVisible())
        miniLyrics_->close();
}

}  // namespace tb::gui
