// The notice slot and its timer, and the table of what each number does.

#include "core/shell/notices.h"
#include "support/printcodes.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <thread>

namespace tb::shell {
namespace {

using Action = Notices::Action;
using Icon = ports::Prompts::Icon;
using Buttons = ports::Prompts::Buttons;

// Waits for the timer to fire; afterwards nothing is pending, so no further notice can come.
QList<Notice> shownAfterTick(Notices& notices, QSignalSpy& spy) {
    // Five seconds is far beyond one tick, so a false here means due was never emitted.
    EXPECT_TRUE(spy.wait(5000));
    EXPECT_FALSE(notices.pending());
    QList<Notice> codes;
    // Each due emission carries the shown notice as its first argument.
    for (const QList<QVariant>& args : spy)
        codes << args.at(0).value<Notice>();
    return codes;
}

TEST(Notices, StartsAtZeroWithNothingPending) {
    Notices notices;
    // A fresh slot holds 0, which is SearchWordMissing, but with nothing pending it is never
    // shown.
    EXPECT_EQ(static_cast<int>(notices.code()), 0);
    EXPECT_FALSE(notices.pending());
}

TEST(Notices, TwoRaisesWithinOneTickShowOnlyTheLater) {
    Notices notices;
    QSignalSpy spy(&notices, &Notices::due);
    notices.raise(Notice::NothingFound);
    // The second raise overwrites the slot before the timer fires, so NothingFound is never
    // emitted.
    notices.raise(Notice::DownloadFinished);
    EXPECT_EQ(shownAfterTick(notices, spy), QList<Notice>{Notice::DownloadFinished});
    // The slot keeps its number after it was shown.
    EXPECT_EQ(notices.code(), Notice::DownloadFinished);
}

TEST(Notices, TheSameNumberTwiceShowsOnce) {
    Notices notices;
    QSignalSpy spy(&notices, &Notices::due);
    notices.raise(Notice::BeforeFirstPage);
    // Raising the same code while it is pending does not queue a second emission.
    notices.raise(Notice::BeforeFirstPage);
    EXPECT_EQ(shownAfterTick(notices, spy), QList<Notice>{Notice::BeforeFirstPage});
}

TEST(Notices, WorkersRaiseWithTheirPreparedTexts) {
    Notices notices;
    QSignalSpy spy(&notices, &Notices::due);
    // The texts are prepared and both raises happen on another thread; after the tick they are
    // read back on this one.
    std::thread worker([&] {
        notices.setPopup(QStringLiteral("登陆成功"), QStringLiteral("欢迎"));
        notices.setNoticeText(QStringLiteral("余额不足"));
        notices.raise(Notice::NothingFound);
        notices.raise(Notice::LoggedIn);
    });
    worker.join();
    EXPECT_EQ(shownAfterTick(notices, spy), QList<Notice>{Notice::LoggedIn});
    EXPECT_EQ(notices.popupTitle(), QStringLiteral("登陆成功"));
    EXPECT_EQ(notices.popupText(), QStringLiteral("欢迎"));
    EXPECT_EQ(notices.noticeText(), QStringLiteral("余额不足"));
}

TEST(Notices, AlertPopupsOfTheSearchAndTheCatalogue) {
    const struct {
        Notice code;
        QString title;
        QString text;
    } cases[] = {
        {Notice::SearchWordMissing, QStringLiteral("搜索失败"), QStringLiteral("请输入搜索关键词!")},
        {Notice::NothingFound, QStringLiteral("获取失败"), QStringLiteral("没找到相关内容!")},
        {Notice::PastLastPage, QStringLiteral("获取失败"), QStringLiteral("已经是最后一页了!")},
        {Notice::BeforeFirstPage, QStringLiteral("获取失败"), QStringLiteral("已经是第一页了!")},
    };
    Notices notices;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        // action is static, so its entry depends only on the code; titleFor and textFor then pick
        // the text for it from this instance.
        const Action a = Notices::action(c.code);
        EXPECT_EQ(a.sound, QStringLiteral("alert.wav"));
        EXPECT_EQ(a.show, Action::Show::Popup);
        // These four take fixed texts from the table, not any prepared popup.
        EXPECT_EQ(notices.titleFor(a), c.title);
        EXPECT_EQ(notices.textFor(a), c.text);
        EXPECT_EQ(a.followUp, Action::FollowUp::None);
    }
}

TEST(Notices, PreparedPopupsAndTheirSounds) {
    const struct {
        Notice code;
        QString sound;
        Action::FollowUp followUp;
    } cases[] = {
        {Notice::LoginFailed, QStringLiteral("alert.wav"), Action::FollowUp::None},
        {Notice::DownloadFinished, QStringLiteral("download.wav"), Action::FollowUp::None},
        {Notice::DownloadFailed, QStringLiteral("alert.wav"), Action::FollowUp::None},
        {Notice::LoggedIn, QStringLiteral("succeed.wav"), Action::FollowUp::UpdateCheck},
    };
    Notices notices;
    // Unlike the alert popups, these four show whatever setPopup last prepared, so one title and
    // text serve every case.
    notices.setPopup(QStringLiteral("放弃下载"), QStringLiteral("a.mp3"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        const Action a = Notices::action(c.code);
        EXPECT_EQ(a.sound, c.sound);
        EXPECT_EQ(a.show, Action::Show::Popup);
        EXPECT_EQ(notices.titleFor(a), QStringLiteral("放弃下载"));
        EXPECT_EQ(notices.textFor(a), QStringLiteral("a.mp3"));
        // Only LoggedIn is followed by an update check.
        EXPECT_EQ(a.followUp, c.followUp);
    }
}

// A told notice shows its own text at once: it neither waits for nor replaces the notice
// raised, nor takes the prepared popup's text.
TEST(Notices, AToldNoticeCarriesItsOwnTextBesideTheRaisedOne) {
    Notices notices;
    QSignalSpy told(&notices, &Notices::told);
    QSignalSpy due(&notices, &Notices::due);
    notices.setPopup(QStringLiteral("下载完成"), QStringLiteral("a.mp3"));
    notices.raise(Notice::DownloadFinished);
    // tell emits told at once, with its title and text as the second and third arguments, and
    // leaves the slot holding DownloadFinished alone.
    notices.tell(Notice::NewerVersionOut, QStringLiteral("自动检查更新"), QStringLiteral("3.0.2"));
    ASSERT_EQ(told.count(), 1);
    EXPECT_EQ(told[0][1].toString(), QStringLiteral("自动检查更新"));
    EXPECT_EQ(told[0][2].toString(), QStringLiteral("3.0.2"));
    // The raised notice is still emitted by the timer afterwards.
    ASSERT_TRUE(due.wait(1000));
    EXPECT_EQ(due[0][0].value<Notice>(), Notice::DownloadFinished);
    // The told text does not overwrite the popup text prepared earlier.
    EXPECT_EQ(notices.popupText(), QStringLiteral("a.mp3"));

    const Action a = Notices::action(Notice::NewerVersionOut);
    EXPECT_EQ(a.show, Action::Show::Popup);
    // A Told source and no sound set NewerVersionOut apart from the raised popups above.
    EXPECT_EQ(a.source, Action::Source::Told);
    EXPECT_TRUE(a.sound.isEmpty());
    EXPECT_EQ(a.followUp, Action::FollowUp::OpenWebPageOnClick);
    EXPECT_EQ(a.linkCode, LinkCode::DownloadPage);
}

TEST(Notices, MessageBoxesWithoutSound) {
    const struct {
        Notice code;
        QString text;
        QString caption;
        Icon icon;
        Buttons buttons;
        Action::FollowUp followUp;
    } cases[] = {
        {Notice::ConnectionTestFailed, QStringLiteral("连接服务器失败，请重新设置！"),
         QStringLiteral("测试连接"), Icon::Warning, Buttons::Ok, Action::FollowUp::None},
        {Notice::ConnectionTestAnswer, QStringLiteral("服务器正常"), QStringLiteral("测试连接"),
         Icon::Information, Buttons::Ok, Action::FollowUp::None},
        {Notice::WrongPassword, QStringLiteral("用户名或密码错误，请核对后重新登陆！"),
         QStringLiteral("登陆失败"), Icon::Warning, Buttons::Ok, Action::FollowUp::None},
        {Notice::CredentialsMissing, QStringLiteral("请输入用户名和密码！"), QStringLiteral("登陆失败"),
         Icon::Warning, Buttons::Ok, Action::FollowUp::None},
        {Notice::TalliesShort, QStringLiteral("余额不足"), QStringLiteral("星钻不足"), Icon::Information,
         Buttons::YesNo, Action::FollowUp::OpenWebPageOnYes},
        {Notice::DownloadCheckFailed, QStringLiteral("余额不足"), QStringLiteral(" 下载确认"), Icon::Warning,
         Buttons::YesNo, Action::FollowUp::DirectDownloadOnYes},
        {Notice::UpdateAvailable, QStringLiteral("侦测到服务器有更新版本发布，请点确定升级!"),
         QStringLiteral("自动检查更新"), Icon::Information, Buttons::Ok, Action::FollowUp::StartUpdater},
    };
    Notices notices;
    // setTestAnswer supplies the text of ConnectionTestAnswer; setNoticeText supplies the text of
    // TalliesShort and DownloadCheckFailed.
    notices.setTestAnswer(QStringLiteral("服务器正常"));
    notices.setNoticeText(QStringLiteral("余额不足"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        const Action a = Notices::action(c.code);
        EXPECT_TRUE(a.sound.isEmpty());
        EXPECT_EQ(a.show, Action::Show::Message);
        EXPECT_EQ(notices.textFor(a), c.text);  // before any change of NoticeText
        EXPECT_EQ(a.caption, c.caption);
        EXPECT_EQ(a.icon, c.icon);
        EXPECT_EQ(a.buttons, c.buttons);
        EXPECT_EQ(a.followUp, c.followUp);
        // Among these message boxes, only codes 15 and above set closeMiniLyrics: TalliesShort,
        // DownloadCheckFailed and UpdateAvailable.
        EXPECT_EQ(a.closeMiniLyrics, static_cast<int>(c.code) >= 15);
    }
    // TalliesShort's Yes opens the page for TalliesHelp, while DownloadCheckFailed's Yes starts a
    // direct download instead.
    EXPECT_EQ(Notices::action(Notice::TalliesShort).linkCode, LinkCode::TalliesHelp);
}

TEST(Notices, NoticeTextIsAppendedByFifteenAndReplacedBySixteen) {
    Notices notices;
    notices.setNoticeText(QStringLiteral("您的星钻不足"));
    // Code 15 (TalliesShort) appends a CR and a fixed question to the text already set.
    notices.changeNoticeText(Notices::action(Notice::TalliesShort));
    EXPECT_EQ(notices.noticeText(), QStringLiteral("您的星钻不足\r想知道哪几种方法能获得星钻吗？"));
    // Code 16 (DownloadCheckFailed) discards the earlier text and puts its own in its place.
    notices.changeNoticeText(Notices::action(Notice::DownloadCheckFailed));
    EXPECT_EQ(notices.noticeText(), QStringLiteral("连接到服务器出错，需要重新连接吗？"));
}

TEST(Notices, NumbersOutsideTheTableDoNothing) {
    // 4, 5, 8 and 12 are gaps in the numbering, and 20 and -1 lie outside it. For all of them
    // every field keeps its do-nothing default.
    for (const int code : {4, 5, 8, 12, 20, -1}) {
        SCOPED_TRACE(code);
        const Action a = Notices::action(static_cast<Notice>(code));
        EXPECT_TRUE(a.sound.isEmpty());
        EXPECT_EQ(a.show, Action::Show::Nothing);
        EXPECT_EQ(a.followUp, Action::FollowUp::None);
        EXPECT_FALSE(a.closeMiniLyrics);
        EXPECT_EQ(a.noticeTextChange, Action::NoticeTextChange::Keep);
    }
}

// The numbers travel from the workers to the UI thread and were always these; a renumbered
// enumerator would show another notice than the one raised.
TEST(Notices, EachNoticeKeepsItsNumber) {
    const struct {
        Notice notice;
        int number;
    } cases[] = {
        {Notice::SearchWordMissing, 0},
        {Notice::NothingFound, 1},
        {Notice::PastLastPage, 2},
        {Notice::BeforeFirstPage, 3},
        {Notice::ConnectionTestFailed, 6},
        {Notice::ConnectionTestAnswer, 7},
        {Notice::LoginFailed, 9},
        {Notice::WrongPassword, 10},
        {Notice::CredentialsMissing, 11},
        {Notice::DownloadFinished, 13},
        {Notice::DownloadFailed, 14},
        {Notice::TalliesShort, 15},
        {Notice::DownloadCheckFailed, 16},
        {Notice::UpdateAvailable, 17},
        {Notice::LoggedIn, 18},
        {Notice::NewerVersionOut, 19},
    };
    // The casts compare the enumerator values directly, so reordering or inserting an enumerator
    // fails here.
    for (const auto& c : cases)
        EXPECT_EQ(static_cast<int>(c.notice), c.number);
}

}  // namespace
}  // namespace tb::shell
