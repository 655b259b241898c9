#include "app/catalogue/loadingpanel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QMovie>

// The animation lives in the gui library, which is static: its resources must be
// registered by hand. Must stand outside any namespace.
static void registerPictures() {
    Q_INIT_RESOURCE(resources);
}

namespace tb::gui {

LoadingPanel::LoadingPanel(QWidget* parent)
    : QFrame(parent) {
    registerPictures();
    setObjectName(QStringLiteral("loadingp"));
    setFixedSize(149, 18);
    setFrameShape(QFrame::Box);
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    white.setColor(QPalette::WindowText, QColor(0x55, 0x55, 0x55));
    setPalette(white);
    setToolTip(QStringLiteral("正在请求数据,请耐心等待...\r\n如果很长时间无返回结果,请检查您的网络连接..."));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(3, 0, 3, 0);
    row->setSpacing(4);
    picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("loading_picture"));
    picture->setFixedSize(16, 16);
    movie = new QMovie(QStringLiteral(":/pictures/loading.gif"), QByteArray(), picture);
    movie->setCacheMode(QMovie::CacheAll);
    picture->setMovie(movie);
    // The first picture stands ready; the turning starts when the panel shows.
    movie->jumpToFrame(0);
    caption = new QLabel(QStringLiteral("正在获取数据,请稍候..."), this);
    caption->setObjectName(QStringLiteral("loading_caption"));
    row->addWidget(picture);
    row->addWidget(caption, 1);
    hide();
}

void LoadingPanel::popUp() {
    raise();
    show();
}

void LoadingPanel::mousePressEvent(QMouseEvent* event) {
    // The picture and the caption pass their presses on to here.
    event->accept();
    hide();
}

void LoadingPanel::showEvent(QShowEvent* event) {
    QFrame::showEvent(event);
    movie->start();
}

void LoadingPanel::hideEvent(QHideEvent* event) {
    QFrame::hideEvent(event);
    movie->stop();
}

}  // namespace tb::gui
