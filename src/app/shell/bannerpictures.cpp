/*
 * Queues fetched banner picture bytes, and a single worker drains the queue one picture at a time.
 * Only the worker's lambda and this object share the queue, and its running flag is read and
 * written under the mutex.
 */
#include "app/shell/bannerpictures.h"

#include "app/shell/bannerview.h"
#include "core/shell/workers.h"
#include "platform/bannerpicture.h"

#include <QImage>

namespace tb::gui {

BannerPictures::BannerPictures(BannerView& view, shell::Workers& workers)
    : view_(view),
      workers_(workers) {}

void BannerPictures::decode(const QString& url, const QByteArray& bytes) {
    std::lock_guard lock(queue_->mutex);
    queue_->items.emplace_back(url, bytes);
    if (queue_->running)
        return;
    queue_->running = true;
    // The task holds the queue and the view's link, not this object, so it can outlive both.
    workers_.start([link = view_.link(), queue = queue_](std::stop_token stop) {
        for (;;) {
            std::pair<QString, QByteArray> next;
            {
                std::lock_guard lock(queue->mutex);
                if (queue->items.empty() || stop.stop_requested()) {
                    // Running is cleared under the same lock that found the queue empty, so the
                    // next decode call starts a new drain.
                    queue->running = false;
                    return;
                }
                next = std::move(queue->items.front());
                queue->items.pop_front();
            }
            const QImage picture = platform::BannerPicture::decode(next.second);
            if (!picture.isNull())
                link->handOver([url = next.first, picture](BannerView& v) { v.showPicture(url, picture); });
        }
    });
}

}  // namespace tb::gui
