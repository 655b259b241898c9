#pragma once

#include <QHash>
#include <QImage>
#include <QTextBrowser>
#include <QUrl>

namespace tb::gui {

// The banner strip (`ad_web`): shows the local page or the service's page as a restricted
// page. It runs nothing and loads nothing from the network itself: a service page shows
// only the pictures handed to it (fetched by the core from the service's hosts), and no
// other resource; a click on a web link asks for the user's browser instead of navigating.
class BannerView : public QTextBrowser {
    Q_OBJECT
public:
    explicit BannerView(QWidget* parent = nullptr);

    // The local page, load_top.vsh; its own pictures may lie in its folder.
    void setLocalPage(const QString& path);
    // Shows the local page (blank when it cannot be read).
    void showLocalPage();
    // Shows a page fetched from `address`; an error page (by its title) gives the local page.
    void showPage(const QString& html, const QUrl& address);
    // A picture of the service page on show, fetched from `url` (as the page names it,
    // resolved); anything but a picture of sensible size is left out.
    void showPicture(const QString& url, const QByteArray& bytes);
    // Whether the local page is on show.
    bool showsLocalPage() const { return local_; }

    // The most pixels of one picture of a service page: far beyond a 60-pixel strip, far
    // below what a small file that unpacks to a huge picture would take.
    static constexpr qint64 kMaxPicturePixels = 2048 * 2048;

signals:
    // Fires when a web link (http or https) of the page is clicked: the browser must open it.
    void linkClicked(const QUrl& url);

protected:
    QVariant loadResource(int type, const QUrl& name) override;

private:
    void display(const QString& html, const QUrl& address, bool local);

    QString localPage_;                // path of load_top.vsh
    QString html_;                     // the page on show
    QUrl address_;                     // the page on show, against which its links resolve
    bool local_ = false;               // the page on show is the local one
    QHash<QString, QImage> pictures_;  // the service page's pictures by address
};

}  // namespace tb::gui
