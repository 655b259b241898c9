#include "app/shell/bannerview.h"

#include "core/shell/banner.h"
#include "core/shell/bannerpage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextDocument>
#include <QTimer>

namespace tb::gui {

BannerView::BannerView(QWidget* parent)
    : QTextBrowser(parent),
      placing_(new QTimer(this)) {
    placing_->setSingleShot(true);
    placing_->setInterval(0);
    connect(placing_, &QTimer::timeout, this, &BannerView::placeNextPicture);
    setOpenLinks(false);
    setOpenExternalLinks(false);
    connect(this, &QTextBrowser::anchorClicked, this, [this](const QUrl& link) {
        const QUrl url = address_.resolved(link);
        if (url.scheme() == QStringLiteral("http") || url.scheme() == QStringLiteral("https"))
            emit linkClicked(url);
    });
}

BannerView::~BannerView() {
    link_->cut();
}

void BannerView::setLocalPage(const QString& path) {
    localPage_ = path;
}

void BannerView::showLocalPage() {
    QString html;
    QFile file(localPage_);
    if (file.open(QIODevice::ReadOnly))
        html = shell::Banner::decodePage(file.read(shell::Banner::kPageLimit).toStdString());
    display(html, QUrl::fromLocalFile(localPage_), true);
}

void BannerView::showPage(const QString& html, const QUrl& address) {
    // Rewritten on the worker already; a page from anywhere else is rewritten here.
    const auto page = shell::BannerPage::rewrite(html);
    if (!page) {
        showLocalPage();
        return;
    }
    display(*page, address, false);
    if (shell::Banner::isErrorTitle(documentTitle()))
        showLocalPage();
}

void BannerView::showPicture(const QString& url, const QImage& picture) {
    if (local_ || picture.isNull())
        return;
    waiting_.append({url, picture});
    if (!placing_->isActive())
        placing_->start();
}

void BannerView::placeNextPicture() {
    if (waiting_.isEmpty() || local_)
        return;
    const auto [url, picture] = waiting_.takeFirst();
    pictures_.insert(url, QPixmap::fromImage(picture));
    // Laid out again with the picture in place.
    setHtml(html_);
    document()->setDocumentMargin(0);
    if (!waiting_.isEmpty())
        placing_->start();
}

void BannerView::display(const QString& html, const QUrl& address, bool local) {
    local_ = local;
    address_ = address;
    html_ = html;
    pictures_.clear();
    waiting_.clear();
    setHtml(html);
    // The page sits flush with the strip's left and top edges.
    document()->setDocumentMargin(0);
}

QVariant BannerView::loadResource(int type, const QUrl& name) {
    // Only the local page's own files, from its own folder; nothing for a service page.
    // A refusal is an empty answer, not a null one: on a null one the document would
    // read a local file by itself.
    const QVariant refused = QByteArray();
    const QUrl url = address_.resolved(name);
    if (!local_) {
        const auto picture = pictures_.constFind(url.toString(QUrl::FullyEncoded));
        if (type != QTextDocument::ImageResource || picture == pictures_.cend())
            return refused;
        return *picture;
    }
    if (!url.isLocalFile())
        return refused;
    const QString folder = QFileInfo(localPage_).absoluteDir().canonicalPath();
    const QString file = QFileInfo(url.toLocalFile()).canonicalFilePath();
    if (file.isEmpty() || !file.startsWith(folder + u'/'))
        return refused;
    return QTextBrowser::loadResource(type, url);
}

}  // namespace tb::gui
