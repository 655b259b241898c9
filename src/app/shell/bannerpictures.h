#pragma once
// The banner's pictures decoded on a worker, within the decoder's bounds, one after
// another: a page's pictures come in a burst, and decoding them side by side would take
// every core from the window.

#include <QByteArray>
#include <QObject>
#include <QString>

#include <deque>
#include <memory>
#include <mutex>
#include <utility>

namespace tb::shell {
class Workers;
}

namespace tb::gui {

class BannerView;

class BannerPictures : public QObject {
    Q_OBJECT
public:
    // Pictures go to `view`; the decoding runs on `workers`.
    BannerPictures(BannerView& view, shell::Workers& workers);

public slots:
    // Queues the fetched bytes of the picture at `url`; the view shows it once decoded,
    // unless the view is gone by then. A picture that does not decode is dropped.
    void decode(const QString& url, const QByteArray& bytes);

private:
    // The queue, shared with the worker that drains it.
    struct Queue {
        std::mutex mutex;                                  // guards what follows
        std::deque<std::pair<QString, QByteArray>> items;  // pictures waiting, by address
        bool running = false;                              // a worker drains the queue
    };

    BannerView& view_;                                          // shows each picture
    shell::Workers& workers_;                                   // runs the drain
    std::shared_ptr<Queue> queue_ = std::make_shared<Queue>();  // the pictures waiting
};

}  // namespace tb::gui
