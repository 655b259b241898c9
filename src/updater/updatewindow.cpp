/*
 * Builds the updater's single fixed-size window out of absolutely placed widgets and wires it to
 * an Updater that does the work. The widgets only display what the Updater reports: each added
 * line goes into the list, progress reports reach showProgress, and an installed signal closes the
 * window. The start button and the manual download link call back into the Updater. The left-hand
 * picture is painted in code at the screen's pixel density.
 */
#include "updater/updatewindow.h"

#include "app/a11y/linklabel.h"

#include "core/update/updater.h"

#include <QGroupBox>
#include <QLabel>
#include <QLinearGradient>
#include <QListWidget>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>

#include <algorithm>
#include <climits>

namespace tb::updater {
namespace {

// The picture on the left: a download arrow over a disc, drawn so no image file is needed,
// at the screen's pixel density.
QPixmap picture(int width, int height, qreal ratio) {
    // The pixmap is sized in device pixels but painted in logical ones, so 114x204 at ratio 2
    // holds 228x408 pixels and stays sharp.
    QPixmap pixmap(QSize(width, height) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, height);
    sky.setColorAt(0, QColor(0x3a, 0x6e, 0xa5));
    sky.setColorAt(1, QColor(0x12, 0x2b, 0x4a));
    painter.fillRect(QRect(0, 0, width, height), sky);
    // Leaves a 12-pixel margin on the shorter side: for 114x204 the edge is 90 and the disc's
    // corner sits at (12, 57).
    const int edge = std::min(width, height) - 24;
    const QRectF disc((width - edge) / 2.0, (height - edge) / 2.0, edge, edge);
    painter.setPen(QPen(QColor(0xe8, 0xf0, 0xff), 3));
    painter.setBrush(QColor(0x5b, 0x9b, 0xd5));
    painter.drawEllipse(disc);
    const QPointF c = disc.center();
    // The arrow is measured in sixths of the edge, so the disc's radius is 3s. The shaft is s wide
    // and runs from 2s above the centre down to it, and the head is 2.8s wide with its tip 1.6s
    // below, all within the disc.
    const qreal s = edge / 6.0;
    QPainterPath arrow;
    arrow.moveTo(c.x() - s / 2, c.y() - 2 * s);
    arrow.lineTo(c.x() + s / 2, c.y() - 2 * s);
    arrow.lineTo(c.x() + s / 2, c.y());
    arrow.lineTo(c.x() + 1.4 * s, c.y());
    arrow.lineTo(c.x(), c.y() + 1.6 * s);
    arrow.lineTo(c.x() - 1.4 * s, c.y());
    arrow.lineTo(c.x() - s / 2, c.y());
    arrow.closeSubpath();
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawPath(arrow);
    return pixmap;
}

}  // namespace

UpdateWindow::UpdateWindow(update::Updater& updater, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      updater_(updater) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Lyrafon在线升级程序"));
    QFont font(QStringLiteral("宋体"));
    font.setPixelSize(12);
    setFont(font);
    // Every child below is placed in pixel coordinates inside this fixed 414x273 area, so changing
    // the size means moving them by hand.
    setFixedSize(414, 273);

    auto* frame = new QGroupBox(this);
    frame->setGeometry(8, 4, 130, 226);
    auto* image = new QLabel(frame);
    image->setGeometry(8, 14, 114, 204);
    image->setPixmap(picture(114, 204, devicePixelRatioF()));

    auto* heading = new QLabel(QStringLiteral("升级信息"), this);
    heading->setGeometry(148, 8, 120, 16);
    lines_ = new QListWidget(this);
    lines_->setObjectName(QStringLiteral("lb"));
    lines_->setGeometry(148, 26, 258, 132);
    // Screen readers name the list by the caption above it.
    lines_->setAccessibleName(heading->text());

    progressLabel_ = new QLabel(this);
    progressLabel_->setObjectName(QStringLiteral("l"));
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setPixelSize(11);
    progressLabel_->setFont(tahoma);
    progressLabel_->setGeometry(148, 164, 258, 16);
    progressBar_ = new QProgressBar(this);
    progressBar_->setObjectName(QStringLiteral("jindutiao"));
    progressBar_->setGeometry(148, 182, 258, 16);
    progressBar_->setRange(0, 100);
    progressBar_->setValue(0);
    progressBar_->setTextVisible(false);
    progressBar_->setAccessibleName(QStringLiteral("下载进度"));

    manualLink_ = new a11y::LinkLabel(QStringLiteral("手动下载更新程序"), QStringLiteral("download"), this);
    manualLink_->setObjectName(QStringLiteral("Label3"));
    QPalette navy = manualLink_->palette();
    navy.setColor(QPalette::WindowText, QColor(Qt::darkBlue));
    manualLink_->setPalette(navy);
    manualLink_->setGeometry(8, 242, 130, 18);

    startButton_ = new QPushButton(QStringLiteral("开始升级"), this);
    startButton_->setObjectName(QStringLiteral("Button1"));
    startButton_->setGeometry(236, 238, 82, 26);
    quitButton_ = new QPushButton(QStringLiteral("退出升级"), this);
    quitButton_->setObjectName(QStringLiteral("Button2"));
    quitButton_->setGeometry(324, 238, 82, 26);

    // Scrolling after each line keeps the newest one in view. Using lines_ as the context object
    // drops the connection once the list is gone.
    connect(&updater_, &update::Updater::lineAdded, lines_, [this](const QString& line) {
        lines_->addItem(line);
        lines_->scrollToBottom();
    });
    connect(&updater_, &update::Updater::progressChanged, this, &UpdateWindow::showProgress);
    connect(&updater_, &update::Updater::installed, this, &QWidget::close);
    connect(manualLink_, &QLabel::linkActivated, &updater_, &update::Updater::openDownloadPage);
    // The window only forwards the click; whether the upgrade may start again is left to
    // Updater::start.
    connect(startButton_, &QPushButton::clicked, &updater_, &update::Updater::start);
    connect(quitButton_, &QPushButton::clicked, this, &QWidget::close);
}

void UpdateWindow::showProgress(qint64 received, qint64 total) {
    // A negative total becomes 0, and a 0..0 range shows Qt's busy bar. Received is capped at the
    // total, so 5000 of 4000 shows as full.
    const qint64 max = std::max<qint64>(total, 0);
    progressBar_->setRange(0, int(std::min<qint64>(max, INT_MAX)));
    progressBar_->setValue(int(std::min<qint64>(received, max)));
    progressLabel_->setText(update::Updater::progressText(received, max));
    // Copying the label's text into the description lets a screen reader read the same figures the
    // label shows.
    progressBar_->setAccessibleDescription(progressLabel_->text());
}

}  // namespace tb::updater
