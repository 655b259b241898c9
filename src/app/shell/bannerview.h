#pragma once

#include <QHash>
#include <QImage>
#include <QList>
#include <QPair>
#include <QPixmap>
#include <QTextBrowser>
#include <QUrl>

class QTimer;

#include "core/shell/uilink.h"

#include <memory>

namespace tb::gui {

// The banner strip (`ad_web`): shows the local page or the service's page as a restricted
// page. It runs nothing and loads nothing from the network itself: a service page shows
// only the pictures handed to it (fetched by the core from the service's hosts and decoded
// on a worker), and no other resource; a click on a web link asks for the user's browser
// instead of navigating. A service page is laid out only as shell::BannerPage rewrote it,
// within bounds that keep its layout short.
class BannerView : public QTextBrowser {
    Q_OBJECT
public:
    explicit BannerView(QWidget* parent = nullptr);
    ~BannerView() override;

    // The local page, load_top.vsh; its own pictures may lie in its folder.
    void setLocalPage(const QString& path);
    // Shows the local page (blank when it cannot be read).
    void showLocalPage();
    // Shows a page fetched from `address`, rewritten within the page bounds; an error page
    // (by its title) or one past the bounds gives the local page.
    void showPage(const QString& html, const QUrl& address);
    // A picture of the service page on show, fetched from `url` (as the page names it,
    // resolved) and decoded by platform::BannerPicture.
    void showPicture(const QString& url, const QImage& picture);
    // How a worker decoding a picture hands it over while this view lives.
    std::shared_ptr<shell::UiLink<BannerView>> link() const { return link_; }
    // Whether the local page is on show.
    bool showsLocalPage() const { return local_; }

signals:
    // Fires when a web link (http or https) of the page is clicked: the browser must open it.
    void linkClicked(const QUrl& url);

protected:
    QVariant loadResource(int type, const QUrl& name) override;

private:
    void display(const QString& html, const QUrl& address, bool local);
    // Puts the next picture waiting in place and lays the page out again.
    void placeNextPicture();

    QString localPage_;   // path of load_top.vsh
    QString html_;        // the page on show
    QUrl address_;        // the page on show, against which its links resolve
    bool local_ = false;  // the page on show is the local one
    // The service page's pictures by address, made pixmaps once: each layout of the page
    // (it is laid out anew as each picture comes) then draws them as they are.
    QHash<QString, QPixmap> pictures_;
    // Pictures come in bursts (decoded side by side); each is put in place in a turn of
    // the event loop of its own, so the window never waits for a burst as a whole.
    QList<QPair<QString, QImage>> waiting_;
    QTimer* placing_ = nullptr;
    std::shared_ptr<shell::UiLink<BannerView>> link_ = shell::UiLink<BannerView>::to(this);  // to decoders
};

}  // namespace tb::gui
