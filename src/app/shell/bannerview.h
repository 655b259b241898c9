#pragma once

#include <QTextBrowser>
#include <QUrl>

namespace tb::gui {

// The banner strip (`ad_web`): shows the local page or the service's page as a restricted
// page. It runs nothing, loads nothing from the network, and a service page loads no
// resource at all; a click on a web link asks for the user's browser instead of navigating.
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
    // Whether the local page is on show.
    bool showsLocalPage() const { return local_; }

signals:
    // Fires when a web link (http or https) of the page is clicked: the browser must open it.
    void linkClicked(const QUrl& url);

protected:
    QVariant loadResource(int type, const QUrl& name) override;

private:
    void display(const QString& html, const QUrl& address, bool local);

    QString localPage_;   // path of load_top.vsh
    QUrl address_;        // the page on show, against which its links resolve
    bool local_ = false;  // the page on show is the local one
};

}  // namespace tb::gui
