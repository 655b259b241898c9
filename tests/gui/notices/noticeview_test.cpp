// The notices as the user meets them: sounds, toast popups, message boxes and follow-ups,
// with the message boxes, sounds and program starts recorded instead of happening.

#include "app/shell/noticeview.h"
#include "app/lyrics/minilyricswindow.h"
#include "app/widgets/toastpopup.h"
#include "core/ports/desktop.h"
#include "core/ports/prompts.h"
#include "core/ports/sounds.h"
#include "core/shell/notices.h"
#include "support/printcodes.h"
#include "support/quietdesktop.h"
#include "support/recordingprompts.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

namespace tb::gui {
namespace {

using Icon = ports::Prompts::Icon;
using Buttons = ports::Prompts::Buttons;
using Answer = ports::Prompts::Answer;

// The view builds file paths by appending names to this folder, so the trailing slash matters:
// kAppDir + "alert.wav" gives "/opt/lyrafon/alert.wav", which is the path the sound tests expect.
const QString kAppDir = QStringLiteral("/opt/lyrafon/");

// What happened, in order, across the fakes.
using Log = std::vector<QString>;

// Sounds port that plays nothing. It keeps each requested path in order, so a test can compare the
// whole list; an empty list means no sound was asked for.
class RecordingSounds : public ports::Sounds {
public:
    void play(const QString& path) override { played.push_back(path); }
    std::vector<QString> played;
};

class NoticeViewTest : public ::testing::Test {
protected:
    // Message boxes, each logged as "box" with what the mini lyrics window showed then.
    test::RecordingPrompts boxesLogged() {
        // Returned by value. The callback captures the fixture's `this`, so it stays valid while
        // the fixture lives.
        test::RecordingPrompts p;
        // Reads miniLyrics, which is declared before prompts and so already exists when this runs.
        p.onMessage = [this] {
            miniLyricsVisible.push_back(miniLyrics.isVisible());
            log.push_back(QStringLiteral("box"));
        };
        return p;
    }
    // Starts nothing: the updater is not there, as on a broken installation.
    test::QuietDesktop startsLogged() {
        test::QuietDesktop d;
        // Every desktop request reports failure, so the update test shows the program still ends
        // when the updater cannot start.
        d.succeed = false;
        d.onRequest = [this](const QString& request) {
            // Only program starts go into the log, so it holds boxes, starts and ends alone and
            // their order can be compared as one list.
            if (request.startsWith(QStringLiteral("start ")))
                log.push_back(request);
        };
        return d;
    }

    // Raises `code` and waits until the view has acted on it.
    void show(shell::Notice code) {
        // The spy exists before raise, so no emission of due is missed. A failed ASSERT here only
        // leaves this helper, and the calling test goes on.
        QSignalSpy due(&notices, &shell::Notices::due);
        notices.raise(code);
        ASSERT_TRUE(due.wait(5000));
    }

    Log log;
    MiniLyricsWindow miniLyrics;
    shell::Notices notices;
    test::RecordingPrompts prompts = boxesLogged();
    std::vector<bool> miniLyricsVisible;  // at each box, whether the mini lyrics window showed
    RecordingSounds sounds;
    test::QuietDesktop desktop = startsLogged();
    // Declared last, so every fake the view takes by reference is already built when it is made,
    // and the view is destroyed before them.
    NoticeView view{notices, prompts, sounds, desktop, kAppDir, &miniLyrics};
};

TEST_F(NoticeViewTest, CatalogueNoticePlaysTheAlertAndShowsItsPopup) {
    // NothingFound takes the alert sound from the program folder and a popup. It shows no message
    // box.
    show(shell::Notice::NothingFound);
    EXPECT_EQ(sounds.played, std::vector<QString>{kAppDir + "alert.wav"});
    const QList<ToastPopup*> up = view.toasts().shown();
    ASSERT_EQ(up.size(), 1);
    EXPECT_EQ(up[0]->title(), QStringLiteral("获取失败"));
    EXPECT_EQ(up[0]->text(), QStringLiteral("没找到相关内容!"));
    EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(NoticeViewTest, LoginNoticeShowsThePreparedPopupAndAsksForTheUpdateCheck) {
    QSignalSpy check(&view, &NoticeView::updateCheckRequested);
    // The LoggedIn popup shows the title and text stored on Notices beforehand, not fixed wording.
    notices.setPopup(QStringLiteral("登陆成功"), QStringLiteral("欢迎你，小明"));
    show(shell::Notice::LoggedIn);
    EXPECT_EQ(sounds.played, std::vector<QString>{kAppDir + "succeed.wav"});
    ASSERT_EQ(view.toasts().shown().size(), 1);
    EXPECT_EQ(view.toasts().shown()[0]->title(), QStringLiteral("登陆成功"));
    EXPECT_EQ(view.toasts().shown()[0]->text(), QStringLiteral("欢迎你，小明"));
    EXPECT_EQ(check.count(), 1);
}

TEST_F(NoticeViewTest, WrongPasswordShowsItsBoxAndUnknownNumbersNothing) {
    show(shell::Notice::WrongPassword);
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].text, QStringLiteral("用户名或密码错误，请核对后重新登陆！"));
    EXPECT_EQ(prompts.shown[0].caption, QStringLiteral("登陆失败"));
    EXPECT_EQ(prompts.shown[0].icon, Icon::Warning);
    EXPECT_EQ(prompts.shown[0].buttons, Buttons::Ok);

    // A value the view has no handling for. It leaves the earlier box as the only one, and adds no
    // sound and no popup.
    show(static_cast<shell::Notice>(8));
    EXPECT_EQ(prompts.shown.size(), 1u);
    EXPECT_TRUE(sounds.played.empty());
    EXPECT_TRUE(view.toasts().shown().empty());
}

TEST_F(NoticeViewTest, NotEnoughCreditAppendsTheQuestionAndYesOpensPageSixteen) {
    QSignalSpy page(&view, &NoticeView::openWebPageRequested);
    // Shown beforehand so that miniLyricsVisible.at(0) being false proves the view hid the window
    // before the box came up.
    miniLyrics.show();
    notices.setNoticeText(QStringLiteral("您的星钻不足"));
    prompts.answer = Answer::Yes;
    show(shell::Notice::TalliesShort);
    // The stored notice text, then "\r", then the question. The view also writes the result back
    // into Notices, which the next line checks.
    const QString expected = QStringLiteral("您的星钻不足\r想知道哪几种方法能获得星钻吗？");
    EXPECT_EQ(notices.noticeText(), expected);
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].text, expected);
    EXPECT_EQ(prompts.shown[0].caption, QStringLiteral("星钻不足"));
    EXPECT_EQ(prompts.shown[0].icon, Icon::Information);
    EXPECT_EQ(prompts.shown[0].buttons, Buttons::YesNo);
    EXPECT_FALSE(miniLyricsVisible.at(0));
    ASSERT_EQ(page.count(), 1);
    // A Yes answer gives exactly one page request, carrying TalliesHelp.
    EXPECT_EQ(page[0].at(0).value<shell::LinkCode>(), shell::LinkCode::TalliesHelp);

    // No leaves it there.
    prompts.answer = Answer::No;
    // Raised again with No. The page count stays at 1, so only Yes opens the page.
    show(shell::Notice::TalliesShort);
    EXPECT_EQ(page.count(), 1);
}

TEST_F(NoticeViewTest, FailedCreditCheckSetsItsTextAndYesDownloadsAgain) {
    QSignalSpy again(&view, &NoticeView::directDownloadRequested);
    // Earlier text that the view must replace; the box below shows only the fixed question.
    notices.setNoticeText(QStringLiteral("旧的回答"));
    prompts.answer = Answer::Yes;
    show(shell::Notice::DownloadCheckFailed);
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].text, QStringLiteral("连接到服务器出错，需要重新连接吗？"));
    // The expected caption begins with a space, and the comparison is exact.
    EXPECT_EQ(prompts.shown[0].caption, QStringLiteral(" 下载确认"));
    EXPECT_EQ(prompts.shown[0].icon, Icon::Warning);
    EXPECT_EQ(prompts.shown[0].buttons, Buttons::YesNo);
    EXPECT_EQ(again.count(), 1);
}

TEST_F(NoticeViewTest, NewVersionStartsTheUpdaterAndEndsEvenWhenItIsMissing) {
    QSignalSpy end(&view, &NoticeView::endProgramRequested);
    QObject::connect(&view, &NoticeView::endProgramRequested,
                     [this] { log.push_back(QStringLiteral("end")); });
    miniLyrics.show();
    show(shell::Notice::UpdateAvailable);
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].text, QStringLiteral("侦测到服务器有更新版本发布，请点确定升级!"));
    EXPECT_EQ(prompts.shown[0].caption, QStringLiteral("自动检查更新"));
    EXPECT_EQ(prompts.shown[0].icon, Icon::Information);
    EXPECT_FALSE(miniLyricsVisible.at(0));
    // Order matters: first the box, then the start of the updater from the program folder, then
    // the end. The end follows even though the QuietDesktop reported that the start failed.
    EXPECT_EQ(log, (Log{QStringLiteral("box"), QStringLiteral("start ") + kAppDir + "update|",
                        QStringLiteral("end")}));
    EXPECT_EQ(end.count(), 1);
}

TEST_F(NoticeViewTest, PopupsCascadeAndGoByThemselves) {
    ToastPopup* first =
        view.toasts().show(QStringLiteral("获取失败"), QStringLiteral("<a href='x'>链接</a>"));
    ToastPopup* second = view.toasts().show(QStringLiteral("下载完成"), QStringLiteral("a.mp3"));
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    for (ToastPopup* popup : {first, second}) {
        EXPECT_TRUE(popup->isVisible());
        // Every popup has the fixed 160×90 size and lies wholly inside the screen's available
        // area.
        EXPECT_EQ(popup->size(), QSize(160, 90));
        EXPECT_TRUE(area.contains(popup->geometry()));
        EXPECT_TRUE(
            popup->windowFlags().testFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint));
        EXPECT_TRUE(popup->testAttribute(Qt::WA_ShowWithoutActivating));
        // Plain text, so the link markup in the first popup shows literally and is never followed.
        EXPECT_EQ(popup->findChild<QLabel*>(QStringLiteral("text"))->textFormat(), Qt::PlainText);
    }
    EXPECT_NE(first->pos(), second->pos());
    EXPECT_FALSE(first->geometry().intersects(second->geometry()));
    EXPECT_GT(first->y(), second->y());  // the first holds the corner, the next stacks above it

    // Time-outs: a popup goes by itself, and its place is taken by the next.
    view.toasts().setTimeout(10);
    // QPointer turns null when the popup is deleted, so the wait below detects deletion, not mere
    // hiding.
    QPointer<ToastPopup> brief =
        view.toasts().show(QStringLiteral("登陆失败"), QStringLiteral("登陆服务器失败!"));
    // Brief takes a third place, away from both earlier popups.
    EXPECT_NE(brief->pos(), first->pos());
    EXPECT_NE(brief->pos(), second->pos());
    EXPECT_TRUE(QTest::qWaitFor([&] { return brief.isNull(); }, 10000));
    EXPECT_EQ(view.toasts().shown(), (QList<ToastPopup*>{first, second}));
}

}  // namespace
}  // namespace tb::gui
