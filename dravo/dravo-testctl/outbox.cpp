/*
 * Changes the queue, the closed flag and the wake-up under one mutex, but copies the wake-up there
 * and calls it after unlocking, so the callback may itself pop or query without deadlock.
 */
#include "dravo/dravo-testctl/outbox.h"

#include <algorithm>

namespace dravo::testctl {

void Outbox::push(OutboxEntry entry) {
    std::function<void()> wake;
    {
        std::lock_guard lock(mutex_);
        if (closed_) return;
        if (entry.view) {
            const auto old = std::find_if(queue_.begin(), queue_.end(),
                                          [](const OutboxEntry& e) { return e.view; });
            // Erasing before the append moves the view to the back: view1, a, view2 leaves a,
            // view2.
            if (old != queue_.end()) queue_.erase(old);
        }
        queue_.push_back(std::move(entry));
        wake = wake_;
    }
    if (wake) wake();
}

std::optional<OutboxEntry> Outbox::pop() {
    std::lock_guard lock(mutex_);
    if (queue_.empty()) return std::nullopt;
    OutboxEntry entry = std::move(queue_.front());
    queue_.pop_front();
    return entry;
}

void Outbox::close() {
    std::function<void()> wake;
    {
        std::lock_guard lock(mutex_);
        // Entries already queued stay, so pop can still drain them after closing.
        closed_ = true;
        wake = wake_;
    }
    if (wake) wake();
}

bool Outbox::closed() const {
    std::lock_guard lock(mutex_);
    return closed_;
}

std::size_t Outbox::size() const {
    std::lock_guard lock(mutex_);
    return queue_.size();
}

void Outbox::set_wake(std::function<void()> wake) {
    std::lock_guard lock(mutex_);
    wake_ = std::move(wake);
}

}  // namespace dravo::testctl
