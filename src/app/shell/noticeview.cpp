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
    if (!appDir_.isEmpty() && !appDir_.endsWith(u'/'))
        appDir_ += u'/';
    connect(&notices_, &shell::Notices::due, this, &NoticeView::show);
}

void NoticeView::show(shell::Notice code) {
    const Action action = shell::Notices::action(code);
    if (!action.sound.isEmpty())
        sounds_.play(appDir_ + action.sound);
    if (action.closeMiniLyrics)
        closeMiniLyrics();
    notices_.changeNoticeText(action);

    ports::Prompts::Answer answer = ports::Prompts::Answer::Ok;
    switch (action.show) {
    case Action::Show::Nothing: break;
    case Action::Show::Popup: {
        ToastPopup* toast = toasts_.show(notices_.titleFor(action), notices_.textFor(action));
        if (action.followUp == Action::FollowUp::OpenWebPageOnClick) {
            toast->setCursor(Qt::PointingHandCursor);
            connect(toast, &ToastPopup::clicked, this,
                    [this, code = action.linkCode] { emit openWebPageRequested(code); });
        }
        break;
    }
    case Action::Show::Message:
        // Notices are not queued: a notice raised while this box is open shows on top of it.
        answer = prompts_.message(notices_.textFor(action), action.caption, action.icon, action.buttons);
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
