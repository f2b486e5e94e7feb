#pragma once
// What the hosted platform services share: the channels from their tasks back to the room, the
// service handle of the leaderboard and trade services, the account pairs of the joined
// players, the backoff of batches sent back for a retry, and the start of a detached task.
//
// Tasks run on the server's single-threaded runtime, so a channel is a plain queue: the room
// owns it and each task holds a weak sending end. A send after the room has gone is dropped, and
// a channel whose tasks have all gone reads as empty.

#include <boost/asio/awaitable.hpp>
#include <chrono>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "dravo/dravo-platform-api/platform_client.h"

namespace boost::asio {
class io_context;
}

namespace dravo::server {

/// The sending end of a service channel; copies may go to many tasks.
template <class T>
class ServiceSender {
  public:
    ServiceSender() = default;
    explicit ServiceSender(std::weak_ptr<std::deque<T>> queue) : queue_(std::move(queue)) {}
    /// Queues `item`; dropped when the receiving end is gone.
    void send(T item) const {
        if (auto queue = queue_.lock()) queue->push_back(std::move(item));
    }

  private:
    std::weak_ptr<std::deque<T>> queue_;
};

/// An unbounded channel with many senders and one receiver, the room.
template <class T>
class ServiceChannel {
  public:
    /// A new sending end.
    ServiceSender<T> sender() const { return ServiceSender<T>(queue_); }
    /// Everything waiting, oldest first; the channel is then empty.
    std::vector<T> take_all() {
        std::vector<T> items(std::make_move_iterator(queue_->begin()),
                             std::make_move_iterator(queue_->end()));
        queue_->clear();
        return items;
    }
    bool empty() const { return queue_->empty(); }

  private:
    std::shared_ptr<std::deque<T>> queue_ = std::make_shared<std::deque<T>>();
};

/// The hosted state of the leaderboard and the trade service.
template <class Answer>
struct ServiceHandle {
    platform_api::PlatformClient client;
    /// The hosted game's id, the {game} of "/api/hosted/{game}/...".
    std::string game;
    /// What the service's tasks send back.
    ServiceChannel<Answer> answers;
    /// Character entity to account, filled every pass and never emptied, so that a player who
    /// has left keeps the account that their queued records go out under.
    std::map<std::uint32_t, std::int64_t> accounts;
};

/// A joined player with a platform account.
struct AccountPair {
    std::int64_t account = 0;
    std::uint32_t entity = 0;  ///< the character entity (script id)
};

/// The retry pace of a service whose batches came back: the first retry 2 s after the failure,
/// each further failed retry doubling the wait up to 60 s. While it waits, only one batch goes
/// out per step, so a platform that is down costs one request and one warning per step.
struct RetryBackoff {
    using Clock = std::chrono::steady_clock;
    static constexpr Clock::duration first = std::chrono::seconds(2);
    static constexpr Clock::duration most = std::chrono::seconds(60);

    /// When the next retry may go; none while no batch waits for one.
    std::optional<Clock::time_point> due;
    Clock::duration wait = first;
    /// A retry is out and its answer not yet in.
    bool probing = false;

    /// Whether the service is backing off.
    bool active() const { return due.has_value(); }
    /// A batch came back at `now`; `probe` says whether it was the retry that was out.
    void failed(Clock::time_point now, bool probe);
    /// A batch went through; `probe` as for `failed`.
    void delivered(bool probe);
    /// Whether a retry may go now; when it may, it counts as out.
    bool take_turn(Clock::time_point now);
};

/// A fresh idempotency key for one batch (a random UUID).
std::string new_batch_key();

/// The time limit of one service request, after which it ends as "unreachable".
inline constexpr std::chrono::seconds service_request_limit{30};

/// The platform client of a service of a hosted server (which has the platform's address and
/// the host's token). A transfer that moves nothing ends with the request's time limit, so that
/// a hung request does not outlast the task that gave up on it.
platform_api::PlatformClient service_client(const std::string& platform, const std::string& token);

/// Starts `task` detached on `runtime`; nothing waits for it or cancels it.
void spawn_service_task(boost::asio::io_context& runtime, boost::asio::awaitable<void> task);

}  // namespace dravo::server
