/*
 * Counts views per id in a map behind one mutex, so add and count may run on any thread; an id
 * never added reads as 0.
 */
#include "viewcounter.h"

namespace tb::service {

void ViewCounter::add(const std::string& id) {
    std::lock_guard lock(mutex_);
    ++counts_[id];
}

long ViewCounter::count(const std::string& id) const {
    std::lock_guard lock(mutex_);
    auto it = counts_.find(id);
    return it == counts_.end() ? 0 : it->second;
}

}  // namespace tb::service
