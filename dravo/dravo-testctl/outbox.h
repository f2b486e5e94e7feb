#pragma once
// The queue of encoded messages towards one hub connection: the hub's state holds it, the
// connection's task takes from it and writes to the peer. A world view replaces an unread
// older view, so a peer that lags behind gets the newest world, not an ever longer queue.

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace dravo::testctl {

/// One queued message; its bytes are shared by every outbox it was queued to.
struct OutboxEntry {
    std::shared_ptr<const std::vector<std::uint8_t>> bytes;
    /// The message is a world view (it replaces an unread older one).
    bool view = false;
};

/// A first-in first-out queue of encoded messages, unbounded but for coalesced views.
class Outbox {
  public:
    /// Queues `entry` (dropped once closed) and calls the wake-up.
    void push(OutboxEntry entry);
    /// The oldest message, or none when the queue is empty.
    std::optional<OutboxEntry> pop();
    /// Closes the queue: later pushes are dropped; `closed` turns true.
    void close();
    bool closed() const;
    /// Messages waiting.
    std::size_t size() const;
    /// Called after every push and on close (from the pushing thread).
    void set_wake(std::function<void()> wake);

  private:
    mutable std::mutex mutex_;
    std::deque<OutboxEntry> queue_;
    bool closed_ = false;
    std::function<void()> wake_;
};

using OutboxPtr = std::shared_ptr<Outbox>;

}  // namespace dravo::testctl
