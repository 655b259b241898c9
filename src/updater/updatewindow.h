#pragma once
// The one window of `update`: the lines of the upgrade, the download's progress, the
// manual download link and the two buttons, over an Updater that does the work.

#include <QWidget>

class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;

namespace tb::update {
class Updater;
}

namespace tb::updater {

class UpdateWindow : public QWidget {
    Q_OBJECT
public:
    // Shows what `updater` reports; `updater` must outlive the window. Call updater.load()
    // after this, so its first lines land in `lb`.
    explicit UpdateWindow(update::Updater& updater, QWidget* parent = nullptr);

    QListWidget* lines() const { return lines_; }
    QLabel* progressLabel() const { return progressLabel_; }
    QProgressBar* progressBar() const { return progressBar_; }
    QLabel* manualLink() const { return manualLink_; }
    QPushButton* startButton() const { return startButton_; }
    QPushButton* quitButton() const { return quitButton_; }

private:
    void showProgress(qint64 received, qint64 total);

    update::Updater& updater_;   // the work behind the window
    QListWidget* lines_;         // `lb`
    QLabel* progressLabel_;      // `l`
    QProgressBar* progressBar_;  // `jindutiao`
    QLabel* manualLink_;         // "手动下载更新程序"
    QPushButton* startButton_;   // `Button1`, "开始升级"
    QPushButton* quitButton_;    // `Button2`, "退出升级"
};

}  // namespace tb::updater
