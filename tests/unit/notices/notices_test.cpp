// The notice slot and its timer, and the table of what each number does.

#include "core/shell/notices.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <thread>

namespace tb::shell {
namespace {

using Action = Notices::Action;
using Icon = ports::Prompts::Icon;
using Buttons = ports::Prompts::Buttons;

// Waits for the timer to fire; afterwards nothing is pending, so no further notice can come.
QList<int> shownAfterTick(Notices& notices, QSignalSpy& spy) {
    EXPECT_TRUE(spy.wait(5000));
    EXPECT_FALSE(notices.pending());
    QList<int> codes;
    for (const QList<QVariant>& args : spy)
        codes << args.at(0).toInt();
    return codes;
}

TEST(Notices, StartsAtZeroWithNothingPending) {
    Notices notices;
    EXPECT_EQ(notices.code(), 0);
    EXPECT_FALSE(notices.pending());
}

TEST(Notices, TwoRaisesWithinOneTickShowOnlyTheLater) {
    Notices notices;
    QSignalSpy spy(&notices, &Notices::due);
    notices.raise(1);
    notices.raise(13);
    EXPECT_EQ(shownAfterTick(notices, spy), QList<int>{13});
    // The slot keeps its number after it was shown.
    EXPECT_EQ(notices.code(), 13);
}

TEST(Notices, TheSameNumberTwiceShowsOnce) {
    Notices notices;
    QSignalSpy spy(&notices, &Notices::due);
    notices.raise(3);
    notices.raise(3);
    EXPECT_EQ(shownAfterTick(notices, spy), QList<int>{3});
}

TEST(Notices, WorkersRaiseWithTheirPreparedTexts) {
    Notices notices;
    QSignalSpy spy(&notices, &Notices::due);
    std::thread worker([&] {
        notices.setPopup(QStringLiteral("登陆成功"), QStringLiteral("欢迎"));
        notices.setNoticeText(QStringLiteral("余额不足"));
        notices.raise(1);
        notices.raise(18);
    });
    worker.join();
    EXPECT_EQ(shownAfterTick(notices, spy), QList<int>{18});
    EXPECT_EQ(notices.popupTitle(), QStringLiteral("登陆成功"));
    EXPECT_EQ(notices.popupText(), QStringLiteral("欢迎"));
    EXPECT_EQ(notices.noticeText(), QStringLiteral("余额不足"));
}

TEST(Notices, AlertPopupsOfTheSearchAndTheCatalogue) {
    const struct {
        int code;
        QString title;
        QString text;
    } cases[] = {
        {0, QStringLiteral("搜索失败"), QStringLiteral("请输入搜索关键词!")},
        {1, QStringLiteral("获取失败"), QStringLiteral("没找到相关内容!")},
        {2, QStringLiteral("获取失败"), QStringLiteral("已经是最后一页了!")},
        {3, QStringLiteral("获取失败"), QStringLiteral("已经是第一页了!")},
    };
    Notices notices;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        const Action a = Notices::action(c.code);
        EXPECT_EQ(a.sound, QStringLiteral("alert.wav"));
        EXPECT_EQ(a.show, Action::Show::Popup);
        EXPECT_EQ(notices.titleFor(a), c.title);
        EXPECT_EQ(notices.textFor(a), c.text);
        EXPECT_EQ(a.followUp, Action::FollowUp::None);
    }
}

TEST(Notices, PreparedPopupsAndTheirSounds) {
    const struct {
        int code;
        QString sound;
        Action::FollowUp followUp;
    } cases[] = {
        {9, QStringLiteral("alert.wav"), Action::FollowUp::None},
        {13, QStringLiteral("download.wav"), Action::FollowUp::None},
        {14, QStringLiteral("alert.wav"), Action::FollowUp::None},
        {18, QStringLiteral("succeed.wav"), Action::FollowUp::UpdateCheck},
    };
    Notices notices;
    notices.setPopup(QStringLiteral("放弃下载"), QStringLiteral("a.mp3"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        const Action a = Notices::action(c.code);
        EXPECT_EQ(a.sound, c.sound);
        EXPECT_EQ(a.show, Action::Show::Popup);
        EXPECT_EQ(notices.titleFor(a), QStringLiteral("放弃下载"));
        EXPECT_EQ(notices.textFor(a), QStringLiteral("a.mp3"));
        EXPECT_EQ(a.followUp, c.followUp);
    }
}

TEST(Notices, MessageBoxesWithoutSound) {
    const struct {
        int code;
        QString text;
        QString caption;
        Icon icon;
        Buttons buttons;
        Action::FollowUp followUp;
    } cases[] = {
        {6, QStringLiteral("连接服务器失败，请重新设置！"), QStringLiteral("测试连接"), Icon::Warning,
         Buttons::Ok, Action::FollowUp::None},
        {7, QStringLiteral("服务器正常"), QStringLiteral("测试连接"), Icon::Information, Buttons::Ok,
         Action::FollowUp::None},
        {10, QStringLiteral("用户名或密码错误，请核对后重新登陆！"), QStringLiteral("登陆失败"),
         Icon::Warning, Buttons::Ok, Action::FollowUp::None},
        {11, QStringLiteral("请输入用户名和密码！"), QStringLiteral("登陆失败"), Icon::Warning, Buttons::Ok,
         Action::FollowUp::None},
        {15, QStringLiteral("余额不足"), QStringLiteral("星钻不足"), Icon::Information, Buttons::YesNo,
         Action::FollowUp::OpenWebPageOnYes},
        {16, QStringLiteral("余额不足"), QStringLiteral(" 下载确认"), Icon::Warning, Buttons::YesNo,
         Action::FollowUp::DirectDownloadOnYes},
        {17, QStringLiteral("侦测到服务器有更新版本发布，请点确定升级!"), QStringLiteral("自动检查更新"),
         Icon::Information, Buttons::Ok, Action::FollowUp::StartUpdater},
    };
    Notices notices;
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
        EXPECT_EQ(a.closeMiniLyrics, c.code >= 15);
    }
    EXPECT_EQ(Notices::action(15).linkCode, 16);
}

TEST(Notices, NoticeTextIsAppendedByFifteenAndReplacedBySixteen) {
    Notices notices;
    notices.setNoticeText(QStringLiteral("您的星钻不足"));
    notices.changeNoticeText(Notices::action(15));
    EXPECT_EQ(notices.noticeText(), QStringLiteral("您的星钻不足\r想知道哪几种方法能获得星钻吗？"));
    notices.changeNoticeText(Notices::action(16));
    EXPECT_EQ(notices.noticeText(), QStringLiteral("连接到服务器出错，需要重新连接吗？"));
}

TEST(Notices, NumbersOutsideTheTableDoNothing) {
    for (const int code : {4, 5, 8, 12, 19, 20, -1}) {
        SCOPED_TRACE(code);
        const Action a = Notices::action(code);
        EXPECT_TRUE(a.sound.isEmpty());
        EXPECT_EQ(a.show, Action::Show::Nothing);
        EXPECT_EQ(a.followUp, Action::FollowUp::None);
        EXPECT_FALSE(a.closeMiniLyrics);
        EXPECT_EQ(a.noticeTextChange, Action::NoticeTextChange::Keep);
    }
}

}  // namespace
}  // namespace tb::shell
