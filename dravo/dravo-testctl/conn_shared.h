#pragma once
// What the runner's handle and the connection thread share: both queues, the status and the
// thread's wake-up. Internal to conn_native.

#include <deque>
#include <functional>
#include <mutex>

#include "dravo/dravo-testctl/conn_native.h"

namespace dravo::testctl {

struct ConnShared {
    mutable std::mutex mutex;
    std::deque<std::vector<std::uint8_t>> outgoing;
    bool outgoing_closed = false;
    std::deque<std::vector<std::uint8_t>> incoming;
    bool incoming_closed = false;
    ConnStatus status;
    /// Wakes the connection thread's writer (set by the thread; safe from any thread).
    std::function<void()> wake;

    /// Stores Closed with `text` unless the status is already Closed.
    void set_closed_text(const std::string& text) {
        std::lock_guard lock(mutex);
        if (status.phase == ConnPhase::Closed) return;
        status = ConnStatus{ConnPhase::Closed, text};
    }
    /// Calls the wake-up under the lock, so that it never outlives the thread's runtime.
    void poke() {
        std::lock_guard lock(mutex);
        if (wake) wake();
    }
};

}  // namespace dravo::testctl
