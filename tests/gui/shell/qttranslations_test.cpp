// Qt's own texts in Chinese: the standard buttons of the program's message boxes and the
// file dialog's buttons, with the translations the program installs at start.

#include "app/shell/qttranslations.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>

namespace tb::gui {
namespace {

TEST(QtTranslations, QtsOwnButtonsAndDialogsSpeakChinese) {
    QTranslator* translator = installQtTranslations(*qApp);
    ASSERT_NE(translator, nullptr) << "Qt's Chinese translations are missing (package qt6-translations-l10n)";
    const struct {
        QDialogButtonBox::StandardButton button;
        const char* text;
    } buttons[] = {
        {QDialogButtonBox::Cancel, "取消"},
        {QDialogButtonBox::Yes, "是"},
        {QDialogButtonBox::No, "否"},
    };
    for (const auto& b : buttons) {
        QDialogButtonBox box(b.button);
        // "是(&Y)": the text, then its accelerator letter.
        const QString text = box.button(b.button)->text();
        EXPECT_TRUE(text.startsWith(QString::fromUtf8(b.text))) << text.toStdString();
    }

    QFileDialog dialog;
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    const auto* box = dialog.findChild<QDialogButtonBox*>();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->button(QDialogButtonBox::Cancel)->text().startsWith(QStringLiteral("取消")));
    EXPECT_EQ(dialog.labelText(QFileDialog::FileType).contains(QStringLiteral("文件")), true)
        << dialog.labelText(QFileDialog::FileType).toStdString();

    // The file dialog's type column names a folder in Chinese too.
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("歌曲")));
    QFileSystemModel files;
    const QModelIndex root = files.setRootPath(dir.path());
    ASSERT_TRUE(QTest::qWaitFor([&] { return files.rowCount(root) == 1; }, 5000));
    EXPECT_EQ(files.index(0, 2, root).data().toString(), QStringLiteral("文件夹"));

    // The other tests of this program expect Qt's texts as they come.
    QCoreApplication::removeTranslator(translator);
    delete translator;
}

}  // namespace
}  // namespace tb::gui
