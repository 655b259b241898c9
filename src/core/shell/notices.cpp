/*
 * Turns each deferred notice number into a plain description of what to show, and carries raises
 * and prepared texts from any thread onto the UI thread. raise stores the number and restarts a
 * single-shot timer, whose timeout emits due with the number stored by then. The view takes action
 * for that number and reads the title and text through titleFor and textFor, either from the fixed
 * strings or from the popup, test answer or notice text set beforehand. tell skips the stored
 * number and the timer and emits told.
 */
#include "core/shell/notices.h"

#include <QMetaObject>
#include <QThread>

namespace tb::shell {

namespace {

using Action = Notices::Action;
using Icon = ports::Prompts::Icon;
using Buttons = ports::Prompts::Buttons;

constexpr int kNoticeDelayMs = 60;

const QString kAlert = QStringLiteral("alert.wav");

Action popup(const QString& sound, const QString& title, const QString& text) {
    Action a;
    a.sound = sound;
    a.show = Action::Show::Popup;
    a.title = title;
    a.text = text;
    return a;
}

Action preparedPopup(const QString& sound) {
    Action a;
    a.sound = sound;
    a.show = Action::Show::Popup;
    a.source = Action::Source::PreparedPopup;
    return a;
}

Action message(const QString& text, const QString& caption, Icon icon) {
    Action a;
    a.show = Action::Show::Message;
    a.text = text;
    a.caption = caption;
    a.icon = icon;
    return a;
}

}  // namespace

Notices::Notices(QObject* parent)
    : QObject(parent) {
    timer_.setSingleShot(true);
    timer_.setInterval(kNoticeDelayMs);
    // The number is read when the timer fires: raising A at 0 ms and B at 30 ms gives one due,
    // carrying B, at 90 ms.
    connect(&timer_, &QTimer::timeout, this, [this] { emit due(code_.load()); });
}

// Sounds, shapes and follow-ups are fixed here; the texts of the non-Fixed sources are looked up
// only when shown.
Notices::Action Notices::action(Notice code) {
    switch (code) {
    case Notice::SearchWordMissing:
        return popup(kAlert, QStringLiteral("搜索失败"), QStringLiteral("请输入搜索关键词!"));
    case Notice::NothingFound:
        return popup(kAlert, QStringLiteral("获取失败"), QStringLiteral("没找到相关内容!"));
    case Notice::PastLastPage:
        return popup(kAlert, QStringLiteral("获取失败"), QStringLiteral("已经是最后一页了!"));
    case Notice::BeforeFirstPage:
        return popup(kAlert, QStringLiteral("获取失败"), QStringLiteral("已经是第一页了!"));
    case Notice::ConnectionTestFailed:
        return message(QStringLiteral("连接服务器失败，请重新设置！"), QStringLiteral("测试连接"),
                       Icon::Warning);
    case Notice::ConnectionTestAnswer: {
        // The text is left empty: textFor supplies the stored test answer.
        Action a = message({}, QStringLiteral("测试连接"), Icon::Information);
        a.source = Action::Source::TestAnswer;
        return a;
    }
    case Notice::LoginFailed: return preparedPopup(kAlert);
    case Notice::WrongPassword:
        return message(QStringLiteral("用户名或密码错误，请核对后重新登陆！"), QStringLiteral("登陆失败"),
                       Icon::Warning);
    case Notice::CredentialsMissing:
        return message(QStringLiteral("请输入用户名和密码！"), QStringLiteral("登陆失败"), Icon::Warning);
    case Notice::DownloadFinished: return preparedPopup(QStringLiteral("download.wav"));
    case Notice::DownloadFailed: return preparedPopup(kAlert);
    case Notice::TalliesShort: {
        Action a = message({}, QStringLiteral("星钻不足"), Icon::Information);
        a.source = Action::Source::NoticeText;
        a.buttons = Buttons::YesNo;
        a.closeMiniLyrics = true;
        // The question is added to the raiser's NoticeText before the box, and Yes opens the
        // tallies help page.
        a.noticeTextChange = Action::NoticeTextChange::Append;
        a.noticeTextPart = QStringLiteral("\r想知道哪几种方法能获得星钻吗？");
        a.followUp = Action::FollowUp::OpenWebPageOnYes;
        a.linkCode = LinkCode::TalliesHelp;
        return a;
    }
    case Notice::DownloadCheckFailed: {
        // The leading blank is part of the caption.
        Action a = message({}, QStringLiteral(" 下载确认"), Icon::Warning);
        a.source = Action::Source::NoticeText;
        a.buttons = Buttons::YesNo;
        a.closeMiniLyrics = true;
        // Replace discards the raiser's NoticeText, leaving only this question.
        a.noticeTextChange = Action::NoticeTextChange::Replace;
        a.noticeTextPart = QStringLiteral("连接到服务器出错，需要重新连接吗？");
        a.followUp = Action::FollowUp::DirectDownloadOnYes;
        return a;
    }
    case Notice::UpdateAvailable: {
        Action a = message(QStringLiteral("侦测到服务器有更新版本发布，请点确定升级!"),
                           QStringLiteral("自动检查更新"), Icon::Information);
        a.closeMiniLyrics = true;
        a.followUp = Action::FollowUp::StartUpdater;
        return a;
    }
    case Notice::LoggedIn: {
        Action a = preparedPopup(QStringLiteral("succeed.wav"));
        a.followUp = Action::FollowUp::UpdateCheck;
        return a;
    }
    case Notice::NewerVersionOut: {
        // Nothing of its own: with the Told source the words are those passed to tell and carried
        // by told.
        Action a = popup({}, {}, {});
        a.source = Action::Source::Told;
        a.followUp = Action::FollowUp::OpenWebPageOnClick;
        a.linkCode = LinkCode::DownloadPage;
        return a;
    }
    // A number with no case gets a default Action: no sound, Show::Nothing.
    default: return {};
    }
}

// Done on the UI thread so the store and the restart stay in step; a raise while one is pending
// takes its place.
void Notices::raise(Notice code) {
    onUiThread([this, code] {
        code_.store(code);
        timer_.start();
    });
}

// Leaves code_ and the timer alone, so a pending raised notice is neither replaced nor delayed.
void Notices::tell(Notice code, const QString& title, const QString& text) {
    onUiThread([this, code, title, text] { emit told(code, title, text); });
}

void Notices::setPopup(const QString& title, const QString& text) {
    onUiThread([this, title, text] {
        popupTitle_ = title;
        popupText_ = text;
    });
}

void Notices::setNoticeText(const QString& text) {
    onUiThread([this, text] { noticeText_ = text; });
}

void Notices::setTestAnswer(const QString& text) {
    onUiThread([this, text] { testAnswer_ = text; });
}

void Notices::changeNoticeText(const Action& action) {
    // Done before the box, so a NoticeText source reads the changed text.
    switch (action.noticeTextChange) {
    case Action::NoticeTextChange::Keep: break;
    case Action::NoticeTextChange::Append: noticeText_ += action.noticeTextPart; break;
    case Action::NoticeTextChange::Replace: noticeText_ = action.noticeTextPart; break;
    }
}

QString Notices::titleFor(const Action& action) const {
    // Only a prepared popup takes the stored title; a message action's title stays empty.
    return action.source == Action::Source::PreparedPopup ? popupTitle_ : action.title;
}

QString Notices::textFor(const Action& action) const {
    switch (action.source) {
    case Action::Source::Fixed: return action.text;
    case Action::Source::PreparedPopup: return popupText_;
    case Action::Source::TestAnswer: return testAnswer_;
    case Action::Source::NoticeText: return noticeText_;
    case Action::Source::Told: return {};  // the teller's own text
    }
    return {};
}

// On the UI thread the step runs at once, so there a raise has restarted the timer before it
// returns.
void Notices::onUiThread(std::function<void()> step) {
    if (QThread::currentThread() == thread())
        step();
    else
        // Queued calls onto one object run in the order they were made, so a worker's
        // texts are in place before its raise takes effect.
        QMetaObject::invokeMethod(this, std::move(step), Qt::QueuedConnection);
}

}  // namespace tb::shell
