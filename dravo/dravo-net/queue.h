#pragma once
// A first-in first-out queue between threads or tasks: many senders (copies of one sending end),
// one receiver, a fixed capacity, offers that never wait. The receiver learns of new items and
// of the last sender leaving through a callback it installs (a connection task posts itself a
// wake-up from it), or waits with a time-out. The items sit in a ring that only grows: a queue
// that is filled and drained every tick allocates nothing once it has held its most.

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

namespace dravo::net {

/// The outcome of a non-waiting offer.
enum class Offer { accepted, full, gone };

namespace detail {

/// First-in first-out items in a ring of slots that doubles when full and never shrinks.
template <class T>
class Ring {
  public:
    bool empty() const { return count_ == 0; }
    std::size_t size() const { return count_; }
    T& back() { return *slots_[(first_ + count_ - 1) % slots_.size()]; }
    void push_back(T item) {
        if (count_ == slots_.size()) grow();
        slots_[(first_ + count_) % slots_.size()].emplace(std::move(item));
        ++count_;
    }
    /// Takes the oldest item out; the ring must not be empty.
    T pop_front() {
        std::optional<T>& slot = slots_[first_];
        T item = std::move(*slot);
        slot.reset();
        first_ = (first_ + 1) % slots_.size();
        --count_;
        return item;
    }
    void swap(Ring& other) noexcept {
        slots_.swap(other.slots_);
        std::swap(first_, other.first_);
        std::swap(count_, other.count_);
    }

  private:
    void grow() {
        std::vector<std::optional<T>> wider(std::max<std::size_t>(8, slots_.size() * 2));
        for (std::size_t i = 0; i < count_; ++i) {
            wider[i] = std::move(slots_[(first_ + i) % slots_.size()]);
        }
        slots_.swap(wider);
        first_ = 0;
    }

    std::vector<std::optional<T>> slots_;
    std::size_t first_ = 0;
    std::size_t count_ = 0;
};

template <class T>
struct QueueState {
    explicit QueueState(std::size_t cap) : capacity(cap) {}
    std::mutex mutex;
    std::condition_variable ready;
    Ring<T> items;
    std::size_t capacity;
    /// Items the receiver has taken so far.
    std::uint64_t taken = 0;
    std::size_t senders = 1;
    bool receiver_gone = false;
    // Shared, so that a signal takes its own reference without copying the callback (a copy of
    // a capturing callback would allocate on every offer).
    std::shared_ptr<const std::function<void()>> notify;
    /// The sender's callback for a take that leaves fewer than `drain_mark` items.
    std::shared_ptr<const std::function<void()>> drained;
    std::size_t drain_mark = 0;

    // Pops the oldest item for the receiver; the callback a take below the mark runs (outside
    // the lock), if any.
    T take(std::shared_ptr<const std::function<void()>>& crossed) {
        ++taken;
        if (drained && items.size() == drain_mark) crossed = drained;
        return items.pop_front();
    }

    void signal(std::unique_lock<std::mutex>& lock) {
        auto callback = notify;
        lock.unlock();
        ready.notify_all();
        if (callback) (*callback)();
    }
};
}  // namespace detail

template <class T>
class QueueReceiver;

/// A sending end; copies share the queue, and the queue's senders are gone when all are.
template <class T>
class QueueSender {
  public:
    QueueSender() = default;
    QueueSender(const QueueSender& other) : state_(other.state_) { add_sender(); }
    QueueSender& operator=(const QueueSender& other) {
        if (this != &other) {
            release();
            state_ = other.state_;
            add_sender();
        }
        return *this;
    }
    QueueSender(QueueSender&& other) noexcept : state_(std::move(other.state_)) {}
    QueueSender& operator=(QueueSender&& other) noexcept {
        if (this != &other) {
            release();
            state_ = std::move(other.state_);
        }
        return *this;
    }
    ~QueueSender() { release(); }

    /// Offers `item` without waiting.
    Offer offer(T item) {
        return offer_replacing(std::move(item), [](const T&) { return false; });
    }

    /// Like `offer`, but when the queue is full and `replaceable(last item)` holds, the last
    /// item gives way to `item` (accepted).
    template <class Pred>
    Offer offer_replacing(T item, Pred&& replaceable) {
        if (!state_) return Offer::gone;
        std::unique_lock lock(state_->mutex);
        if (state_->receiver_gone) return Offer::gone;
        if (state_->items.size() >= state_->capacity) {
            if (state_->items.empty() || !replaceable(state_->items.back())) return Offer::full;
            state_->items.back() = std::move(item);
            return Offer::accepted;
        }
        state_->items.push_back(std::move(item));
        state_->signal(lock);
        return Offer::accepted;
    }

    /// How far the receiver is behind: the items waiting and the items it has taken so far
    /// (a sender that sees `taken` move knows its receiver reads); both 0 once it has gone.
    struct Backlog {
        std::size_t waiting = 0;
        std::uint64_t taken = 0;
    };
    Backlog backlog() const {
        if (!state_) return {};
        std::lock_guard lock(state_->mutex);
        if (state_->receiver_gone) return {};
        return {state_->items.size(), state_->taken};
    }

    /// Installs the callback run (on the taking thread, outside the lock) when a take leaves
    /// fewer than `mark` items in the queue, that is once each time the queue drains below it.
    void set_drained_notify(std::size_t mark, std::function<void()> drained) {
        if (!state_) return;
        std::lock_guard lock(state_->mutex);
        state_->drain_mark = mark;
        state_->drained =
            drained ? std::make_shared<const std::function<void()>>(std::move(drained)) : nullptr;
    }

  private:
    friend class QueueReceiver<T>;
    explicit QueueSender(std::shared_ptr<detail::QueueState<T>> state) : state_(std::move(state)) {}

    void add_sender() {
        if (!state_) return;
        std::lock_guard lock(state_->mutex);
        ++state_->senders;
    }
    void release() {
        if (!state_) return;
        std::unique_lock lock(state_->mutex);
        if (--state_->senders == 0) {
            state_->signal(lock);
        } else {
            lock.unlock();
        }
        state_.reset();
    }

    std::shared_ptr<detail::QueueState<T>> state_;
};

/// The receiving end; dropping it makes every later offer report `gone`.
template <class T>
class QueueReceiver {
  public:
    QueueReceiver() = default;
    QueueReceiver(QueueReceiver&&) noexcept = default;
    QueueReceiver& operator=(QueueReceiver&& other) noexcept {
        if (this != &other) {
            close();
            state_ = std::move(other.state_);
        }
        return *this;
    }
    QueueReceiver(const QueueReceiver&) = delete;
    QueueReceiver& operator=(const QueueReceiver&) = delete;
    ~QueueReceiver() { close(); }

    /// A new queue holding at most `capacity` items, with its first sending end.
    static std::pair<QueueSender<T>, QueueReceiver<T>> make(
        std::size_t capacity = std::numeric_limits<std::size_t>::max()) {
        auto state = std::make_shared<detail::QueueState<T>>(capacity);
        return {QueueSender<T>(state), QueueReceiver<T>(state)};
    }

    /// The oldest item, without waiting.
    std::optional<T> try_take() {
        if (!state_) return std::nullopt;
        std::shared_ptr<const std::function<void()>> crossed;
        std::optional<T> item;
        {
            std::lock_guard lock(state_->mutex);
            if (state_->items.empty()) return std::nullopt;
            item.emplace(state_->take(crossed));
        }
        if (crossed) (*crossed)();
        return item;
    }

    /// The oldest item, waiting up to `timeout`; none on time-out or when every sender is gone
    /// and the queue is empty.
    std::optional<T> take_for(std::chrono::milliseconds timeout) {
        if (!state_) return std::nullopt;
        std::unique_lock lock(state_->mutex);
        state_->ready.wait_for(lock, timeout,
                               [&] { return !state_->items.empty() || state_->senders == 0; });
        if (state_->items.empty()) return std::nullopt;
        std::shared_ptr<const std::function<void()>> crossed;
        std::optional<T> item(state_->take(crossed));
        lock.unlock();
        if (crossed) (*crossed)();
        return item;
    }

    /// True once the queue is empty and every sending end is gone.
    bool finished() const {
        if (!state_) return true;
        std::lock_guard lock(state_->mutex);
        return state_->items.empty() && state_->senders == 0;
    }

    /// Items waiting.
    std::size_t size() const {
        if (!state_) return 0;
        std::lock_guard lock(state_->mutex);
        return state_->items.size();
    }

    /// Installs the callback run (on the offering thread, outside the lock) after each accepted
    /// item and when the last sender leaves.
    void set_notify(std::function<void()> notify) {
        if (!state_) return;
        std::lock_guard lock(state_->mutex);
        state_->notify =
            notify ? std::make_shared<const std::function<void()>>(std::move(notify)) : nullptr;
    }

  private:
    explicit QueueReceiver(std::shared_ptr<detail::QueueState<T>> state)
        : state_(std::move(state)) {}

    void close() {
        if (!state_) return;
        detail::Ring<T> dropped;
        {
            std::lock_guard lock(state_->mutex);
            state_->receiver_gone = true;
            state_->notify = nullptr;
            dropped.swap(state_->items);
        }
        state_.reset();
    }

    std::shared_ptr<detail::QueueState<T>> state_;
};

}  // namespace dravo::net
