// The message boxes the program really shows, on the offscreen platform.

#include "app/shell/messageboxprompts.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>

#include <functional>

#include <gtest/gtest.h>

namespace tb::gui {
namespace {

// What the open message box showed.
struct Seen {
    // The fields are filled from inside the box's own loop and read only after message() returns.
    // found stays false when no label with QMessageBox's internal object name exists, so the
    // ASSERT below stops the checks before they compare defaults.
    QString text;
    // Starts as AutoText, so the PlainText check can pass only if the label's format was really
    // set.
    Qt::TextFormat format = Qt::AutoText;
    bool found = false;
};

// The answer holds a link to a local file and bold markup. The loop runs twice: an Ok box that is
// answered with Ok, then a YesNo box that is answered with No. Each pass checks both the Answer
// that comes back and that the label showed the string unchanged.
TEST(MessageBoxPrompts, ServerTextIsShownLiterally) {
    const QString answer = QStringLiteral("<a href=\"file:///etc\">x</a><b>y</b>");
    MessageBoxPrompts prompts;
    for (const auto& [buttons, press, expected] :
         {std::tuple{ports::Prompts::Buttons::Ok, QMessageBox::Ok, ports::Prompts::Answer::Ok},
          std::tuple{ports::Prompts::Buttons::YesNo, QMessageBox::No, ports::Prompts::Answer::No}}) {
        Seen seen;
        // message() blocks in the box's modal loop, so a zero-interval timer is the only way the
        // test can act while the box is open. The timer has no parent and deletes itself once it
        // has found a box.
        auto* poll = new QTimer;
        // Read the box from inside its own event loop.
        QObject::connect(poll, &QTimer::timeout, [&, poll, press = press] {
            // Until the box is up and modal this is null, and the tick simply tries again on the
            // next pass of the event loop.
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box == nullptr)
                return;
            // The timer stops before the click, so a later tick cannot find and press another box.
            poll->stop();
            poll->deleteLater();
            // Reading QMessageBox's own label shows the text format that was applied, not only the
            // text.
            if (auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
                seen.found = true;
                seen.text = label->text();
                seen.format = label->textFormat();
            }
            // The click ends the modal loop, and message() returns the Answer that matches the
            // pressed button.
            box->button(press)->click();
        });
        // The timer must be running before the blocking call. An interval of 0 fires on every pass
        // of the event loop.
        poll->start(0);
        EXPECT_EQ(
            prompts.message(answer, QStringLiteral("测试连接"), ports::Prompts::Icon::Information, buttons),
            expected);
        ASSERT_TRUE(seen.found);
        EXPECT_EQ(seen.text, answer);
        EXPECT_EQ(seen.format, Qt::PlainText) << "tags shown as written, links never followed";
    }
}

// Runs `act` on the first modal dialog of type T that opens, from inside its own loop.
template <typename T>
void onDialog(std::function<void(T*)> act) {
    // Uses the same polling as the first test, but the lambda captures poll and act by value, so
    // onDialog can return before any dialog exists. The caller must make the blocking call next,
    // or the timer keeps ticking until some T opens.
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll, act] {
        auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
        if (dialog == nullptr)
            return;
        poll->stop();
        poll->deleteLater();
        // act runs inside the dialog's loop and must accept or reject it. Otherwise the prompt
        // never returns.
        act(dialog);
    });
    poll->start(0);
}

// The first pass accepts with text set and expects that text back. The second pass types text and
// then rejects, and expects nullopt. The caption passed in must appear as the window title.
TEST(MessageBoxPrompts, InputBoxGivesTheTextOrNothingForCancel) {
    MessageBoxPrompts prompts;
    QString title;
    onDialog<QInputDialog>([&](QInputDialog* box) {
        title = box->windowTitle();
        box->setTextValue(QStringLiteral("老歌"));
        box->accept();
    });
    EXPECT_EQ(prompts.inputText(QStringLiteral("请输入新建收藏夹名称"), {}, {}),
              std::optional<QString>("老歌"));
    EXPECT_EQ(title, "请输入新建收藏夹名称");

    onDialog<QInputDialog>([](QInputDialog* box) {
        box->setTextValue(QStringLiteral("typed"));
        box->reject();
    });
    // The text is set before the reject, so the nullopt shows that cancel discards whatever was
    // typed.
    EXPECT_EQ(prompts.inputText(QStringLiteral("请输入收藏夹新名称"), {}, {}), std::nullopt);
}

// The input box says what to type inside it, whole: a title bar cuts a long title short.
TEST(MessageBoxPrompts, AnInputBoxWithoutPromptShowsItsTitleWholeInside) {
    MessageBoxPrompts prompts;
    const QString caption = QStringLiteral("请输入新建收藏夹名称");
    QString label;
    int width = 0, needed = 0;
    // The box's width and the caption's drawn width in the box's own font are both taken while the
    // box is open.
    onDialog<QInputDialog>([&](QInputDialog* box) {
        label = box->labelText();
        width = box->width();
        needed = box->fontMetrics().horizontalAdvance(caption);
        box->reject();
    });
    // The return value is ignored; only what the open box showed matters here.
    prompts.inputText(caption, {}, {});
    EXPECT_EQ(label, caption);
    // The box must be more than 60 pixels wider than the caption's text, so the caption fits with
    // room to spare.
    EXPECT_GT(width, needed + 60);
}

// A box opened while the client's own always-on-top window shows (the mini lyrics window)
// belongs to that window, so it opens above it and not hidden underneath.
TEST(MessageBoxPrompts, ABoxBelongsToTheAlwaysOnTopWindowThatShows) {
    QWidget main;
    main.show();
    // A frameless tool window that stays on top and accepts focus, like the mini lyrics window.
    QWidget strip(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    strip.show();
    // A notice popup is on top too, but takes no focus and owns nothing.
    QWidget toast(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus);
    toast.show();
    MessageBoxPrompts prompts;
    // The order matters: the strip pass runs first, while the strip is still shown.
    for (QWidget* owner : {&strip, &main}) {
        QWidget* parent = nullptr;
        QWindow* transient = nullptr;
        auto* poll = new QTimer;
        QObject::connect(poll, &QTimer::timeout, [&, poll] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box == nullptr)
                return;
            poll->stop();
            poll->deleteLater();
            parent = box->parentWidget();
            // The native window's transient parent is checked as well as the widget parent.
            // windowHandle() may be null, hence the guard.
            transient = box->windowHandle() ? box->windowHandle()->transientParent() : nullptr;
            box->button(QMessageBox::Ok)->click();
        });
        poll->start(0);
        // Only the second pass hides the strip and makes main the active window. The toast stays
        // shown in both passes, so neither pass may choose it as the owner.
        if (owner == &main) {
            strip.hide();
            QApplication::setActiveWindow(&main);
        }
        prompts.message(QStringLiteral("复制成功"), QStringLiteral("复制歌词到剪贴板"),
                        ports::Prompts::Icon::Information, ports::Prompts::Buttons::Ok);
        EXPECT_EQ(parent, owner);
        EXPECT_EQ(transient, owner->windowHandle());
    }
}

TEST(MessageBoxPrompts, FileDialogsShowTheirTitleAndFilterAndLeaveReplacingToTheCaller) {
    QTemporaryDir dir;
    // The file exists before the dialog opens, so selecting it means choosing to replace an
    // existing file.
    const QString existing = dir.filePath(QStringLiteral("old.Mls"));
    {
        QFile file(existing);
        // The scope closes the file at once, leaving an empty file on disk.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    MessageBoxPrompts prompts;
    QString title;
    QStringList filters;
    onDialog<QFileDialog>([&](QFileDialog* dialog) {
        title = dialog->windowTitle();
        filters = dialog->nameFilters();
        dialog->selectFile(existing);
        // An existing file is taken without a question of the dialog's own.
        QMetaObject::invokeMethod(dialog, "accept");
    });
    // The first argument is the title and the second the filter. The exact path must come back,
    // which means saveFileName itself asks nothing about replacing the file.
    EXPECT_EQ(prompts.saveFileName(QStringLiteral("导出Lyrafon收藏夹(*.Mls)"),
                                   QStringLiteral("Lyrafon收藏夹(Media List) (*.Mls)")),
              existing);
    EXPECT_EQ(title, "导出Lyrafon收藏夹(*.Mls)");
    EXPECT_EQ(filters, QStringList{"Lyrafon收藏夹(Media List) (*.Mls)"});

    QString opened;
    onDialog<QFileDialog>([&](QFileDialog* dialog) {
        opened = dialog->directory().absolutePath();
        dialog->reject();
    });
    // Cancel gives an empty list. The third argument sets the directory the dialog starts in.
    EXPECT_TRUE(
        prompts.openFileNames(QStringLiteral("添加本地歌曲"), QStringLiteral("Songs (*.mp3)"), dir.path())
            .isEmpty());
    // Both sides pass through absolutePath, so the comparison does not depend on how the path is
    // spelled.
    EXPECT_EQ(opened, QDir(dir.path()).absolutePath());
}

}  // namespace
}  // namespace tb::gui
