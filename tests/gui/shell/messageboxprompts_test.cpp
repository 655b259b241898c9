// The message boxes the program really shows, on the offscreen platform.

#include "app/shell/messageboxprompts.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

namespace tb::gui {
namespace {

// What the open message box showed.
struct Seen {
    QString text;
    Qt::TextFormat format = Qt::AutoText;
    bool found = false;
};

TEST(MessageBoxPrompts, ServerTextIsShownLiterally) {
    const QString answer = QStringLiteral("<a href=\"file:///etc\">x</a><b>y</b>");
    MessageBoxPrompts prompts;
    for (const auto& [buttons, press, expected] :
         {std::tuple{ports::Prompts::Buttons::Ok, QMessageBox::Ok, ports::Prompts::Answer::Ok},
          std::tuple{ports::Prompts::Buttons::YesNo, QMessageBox::No, ports::Prompts::Answer::No}}) {
        Seen seen;
        auto* poll = new QTimer;
        // Read the box from inside its own event loop.
        QObject::connect(poll, &QTimer::timeout, [&, poll, press = press] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box == nullptr)
                return;
            poll->stop();
            poll->deleteLater();
            if (auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
                seen.found = true;
                seen.text = label->text();
                seen.format = label->textFormat();
            }
            box->button(press)->click();
        });
        poll->start(0);
        EXPECT_EQ(
            prompts.message(answer, QStringLiteral("测试连接"), ports::Prompts::Icon::Information, buttons),
            expected);
        ASSERT_TRUE(seen.found);
        EXPECT_EQ(seen.text, answer);
        EXPECT_EQ(seen.format, Qt::PlainText) << "tags shown as written, links never followed";
    }
}

}  // namespace
}  // namespace tb::gui
