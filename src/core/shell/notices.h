#pragma once
// Deferred notices. Workers and commands never show a message themselves: they leave a
// `Notice` here, and a moment later the UI thread shows what it stands for.

#include "core/ports/prompts.h"
#include "core/shell/weblinks.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <atomic>
#include <functional>

namespace tb::shell {

// The deferred notices. The numbers are those `NoticeCode` has always held.
enum class Notice : int {
    SearchWordMissing = 0,     // "请输入搜索关键词!"
    NothingFound = 1,          // "没找到相关内容!"
    PastLastPage = 2,          // "已经是最后一页了!"
    BeforeFirstPage = 3,       // "已经是第一页了!"
    ConnectionTestFailed = 6,  // the connection test reached no server
    ConnectionTestAnswer = 7,  // the connection test's answer
    LoginFailed = 9,           // the prepared "登陆失败" popup
    WrongPassword = 10,        // the service refused the name or password
    CredentialsMissing = 11,   // name or password left empty
    DownloadFinished = 13,     // a transfer ended; popup prepared by the downloads
    DownloadFailed = 14,       // a transfer broke off; popup prepared by the downloads
    TalliesShort = 15,         // "星钻不足": too few tallies for a download
    DownloadCheckFailed = 16,  // the tally check reached no server: try again?
    UpdateAvailable = 17,      // a newer version is out: the updater starts
    LoggedIn = 18,             // the prepared "登陆成功" popup, then the update check
    NewerVersionOut = 19,      // told with its text: a newer version not installed here; a
                               // click opens the download page (the client's own number)
};

class Notices : public QObject {
    Q_OBJECT
public:
    // What showing one notice number does. The view only carries it out.
    struct Action {
        enum class Show { Nothing, Popup, Message };
        // Where the shown title and text come from.
        enum class Source { Fixed, PreparedPopup, TestAnswer, NoticeText, Told };
        enum class NoticeTextChange { Keep, Append, Replace };
        enum class FollowUp {
            None,
            OpenWebPageOnYes,     // Yes opens the web page `linkCode`
            DirectDownloadOnYes,  // Yes runs the "直接下载" command again
            StartUpdater,         // after the box: start the updater, then end the program
            UpdateCheck,          // after the popup: start the update check
            OpenWebPageOnClick,   // a click on the popup opens the web page `linkCode`
        };

        QString sound;                  // file name beside the program; empty plays none
        Show show = Show::Nothing;      // popup, message box or nothing at all
        Source source = Source::Fixed;  // Fixed uses `title` and `text` below
        QString title;                  // popup title when fixed
        QString text;                   // popup or message text when fixed
        QString caption;                // message box caption
        ports::Prompts::Icon icon = ports::Prompts::Icon::None;         // message box icon
        ports::Prompts::Buttons buttons = ports::Prompts::Buttons::Ok;  // message box buttons
        bool closeMiniLyrics = false;  // the mini lyrics window goes first when visible
        NoticeTextChange noticeTextChange = NoticeTextChange::Keep;  // done before the box
        QString noticeTextPart;              // what is appended to or replaces `NoticeText`
        FollowUp followUp = FollowUp::None;  // what follows the popup or the answer
        LinkCode linkCode = LinkCode::Home;  // the page of OpenWebPageOnYes and OpenWebPageOnClick
    };

    // Must be created on the UI thread.
    explicit Notices(QObject* parent = nullptr);

    // What notice `code` does; an unknown number does nothing.
    static Action action(Notice code);

    // Writes `code` into `NoticeCode` and (re)starts `msg_time`. Any thread: from a worker
    // the number travels with the timer start, so it is in place when the timer fires and
    // lands after any setter the same worker called before.
    void raise(Notice code);
    // Shows `code` at once with `title` and `text` of its own, beside `NoticeCode`: a notice
    // of the client's own that neither replaces the one raised nor shares its prepared
    // texts. Any thread; from a worker it is shown once it reaches the UI thread.
    void tell(Notice code, const QString& title, const QString& text);
    // `NoticeCode`: the notice last raised (number 0 at start); it stays after being shown.
    Notice code() const { return code_.load(); }
    // Whether `msg_time` is running, i.e. a notice is still to be shown.
    bool pending() const { return timer_.isActive(); }

    // The popup's title and text for the notices whose raiser prepares them (LoginFailed, DownloadFinished,
    // DownloadFailed, LoggedIn, NewerVersionOut).
    // Any thread; from a worker they are handed to the UI thread ahead of its next raise.
    void setPopup(const QString& title, const QString& text);
    QString popupTitle() const { return popupTitle_; }
    QString popupText() const { return popupText_; }

    // `NoticeText`, the text of TalliesShort and DownloadCheckFailed. Any thread, like setPopup().
    void setNoticeText(const QString& text);
    QString noticeText() const { return noticeText_; }

    // `TestAnswer`, the connection test's answer that ConnectionTestAnswer shows. Any thread, like setPopup().
    void setTestAnswer(const QString& text);
    QString testAnswer() const { return testAnswer_; }

    // Applies the action's change of `NoticeText` (UI thread).
    void changeNoticeText(const Action& action);
    // The title and text the action shows, fixed or taken from the prepared values (UI thread).
    QString titleFor(const Action& action) const;
    QString textFor(const Action& action) const;

signals:
    // Fires on the UI thread when `msg_time` fires, with the current `NoticeCode`.
    void due(tb::shell::Notice code);
    // Fires on the UI thread for each tell(), with the notice and its own title and text.
    void told(tb::shell::Notice code, const QString& title, const QString& text);

private:
    // Runs `step` now on the UI thread, else queues it there.
    void onUiThread(std::function<void()> step);

    std::atomic<Notice> code_{Notice::SearchWordMissing};  // `NoticeCode`
    QTimer timer_;                                         // `msg_time`: one shot, 60 ms
    QString popupTitle_;                                   // the prepared popup title
    QString popupText_;                                    // the prepared popup text
    QString noticeText_;                                   // `NoticeText`
    QString testAnswer_;                                   // `TestAnswer`
};

}  // namespace tb::shell
