/*
 * Runs one coroutine that works through a deque of save messages. Senders append under a mutex and
 * post a timer cancel to the runtime; the coroutine takes the front message under the same lock,
 * releases it, then writes or loads, and waits on the timer when the deque is empty. When the
 * coroutine ends, a guard marks the queue ended and fails the writes still in it, and later sends
 * are refused.
 */
#include "dravo/dravo-game/save_writer.h"

#include <fmt/format.h>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <cstdio>
#include <deque>
#include <limits>
#include <mutex>
#include <variant>

#include "dravo/dravo-platform-api/calls.h"

namespace dravo::game {

namespace asio = boost::asio;

namespace {

/// A one-shot signal a coroutine can wait for.
struct Signal {
    explicit Signal(asio::any_io_executor executor) : timer(std::move(executor)) {
        timer.expires_at(asio::steady_timer::time_point::max());
    }
    void raise() {
        raised = true;
        timer.cancel();
    }
    asio::awaitable<void> wait() {
        // Returns at once when the signal was raised first. The timer does not run out by itself;
        // a cancel completes the wait with an error code, which is redirected because
        // use_awaitable would otherwise throw it.
        while (!raised) {
            boost::system::error_code ignored;
            co_await timer.async_wait(asio::redirect_error(asio::use_awaitable, ignored));
        }
    }
    asio::steady_timer timer;
    bool raised = false;
};

struct PlayerWrite {
    SaveKey key;
    std::string document;
    std::shared_ptr<SaveBatch> batch;
};
struct WorldWrite {
    std::string document;
    std::shared_ptr<SaveBatch> batch;
};
struct Load {
    SaveKey key;
    morva::world::PlayerKey player = 0;
    LoadSink sink;
};
struct Flush {
    std::shared_ptr<Signal> done;
};
using Message = std::variant<PlayerWrite, WorldWrite, Load, Flush>;

void print_error(const std::string& line) {
    fmt::print(stderr, "{}\n", line);
    std::fflush(stderr);
}

void count_failure(const std::shared_ptr<SaveBatch>& batch) {
    if (batch) ++batch->failed;
}

}  // namespace

// Owned jointly by the handle, the coroutine and the posted wake-ups. The mutex guards messages,
// closed, ended and wake; location does not change after construction and is read without the
// lock.
struct SaveQueue::Shared : std::enable_shared_from_this<SaveQueue::Shared> {
    explicit Shared(asio::any_io_executor ex, SaveLocation where)
        : executor(ex),
          location(std::move(where)),
          wake(std::make_unique<asio::steady_timer>(ex)) {}

    asio::any_io_executor executor;
    SaveLocation location;
    std::mutex mutex;
    std::deque<Message> messages;
    bool closed = false;
    /// Set once the writer's task is gone; from then on nothing is posted to the runtime.
    bool ended = false;
    /// Wakes the writer; released when the writer ends (while its runtime still exists).
    std::unique_ptr<asio::steady_timer> wake;

    /// Queues a message; false when the writer has ended.
    bool push(Message message) {
        // Testing ended and appending share one lock, so a message is either in the deque when the
        // writer's end empties it or refused here.
        std::lock_guard lock(mutex);
        if (ended) return false;
        messages.push_back(std::move(message));
        notify_locked();
        return true;
    }
    /// Posts a wake-up to the writer; the caller holds the lock and the writer has not ended.
    void notify_locked() {
        // A timer must not be used from two threads at once, so the sender posts the cancel to the
        // writer's runtime instead of calling it directly.
        asio::post(executor, [self = shared_from_this()] {
            std::lock_guard lock(self->mutex);
            if (self->wake) self->wake->cancel();
        });
    }
};

// Shared by the copies of a queue. The coroutine holds Shared and not this; a handle kept there
// would stop the queue from ever closing.
struct SaveQueue::Handle {
    std::shared_ptr<Shared> shared;
    ~Handle() {
        std::lock_guard lock(shared->mutex);
        shared->closed = true;
        // An idle writer waits on a timer that does not run out, so it must be woken to see
        // closed.
        if (!shared->ended) shared->notify_locked();
    }
};

namespace {

using Shared = SaveQueue::Shared;

/// Fails what is still queued when the writer's task is destroyed before it handled it (the
/// runtime ends); loads left unanswered belong to a room that goes with the runtime.
void answer_left_over(Shared& shared) {
    std::deque<Message> left;
    std::unique_ptr<asio::steady_timer> wake;
    {
        // The queue is marked ended and emptied in one step; printing follows with the lock
        // released. After a normal end the deque is already empty and nothing is printed.
        std::lock_guard lock(shared.mutex);
        shared.ended = true;
        left.swap(shared.messages);
        wake = std::move(shared.wake);
    }
    for (Message& message : left) {
        std::visit(
            [](auto& m) {
                using M = std::decay_t<decltype(m)>;
                if constexpr (std::is_same_v<M, PlayerWrite>) {
                    print_error(fmt::format("error: saving {}'s data: {}", m.key.name,
                                            writer_stopped_text));
                    count_failure(m.batch);
                } else if constexpr (std::is_same_v<M, WorldWrite>) {
                    print_error(fmt::format("error: saving the world: {}", writer_stopped_text));
                    count_failure(m.batch);
                } else if constexpr (std::is_same_v<M, Flush>) {
                    // The runtime is going away with the writer: nobody waits any more.
                    m.done->raised = true;
                }
            },
            message);
    }
}

// The destructor runs when the coroutine returns and also when its suspended frame is destroyed
// with the runtime, so both ends mark the queue.
struct EndGuard {
    std::shared_ptr<Shared> shared;
    ~EndGuard() { answer_left_over(*shared); }
};

/// The account of a hosted key as the path takes it.
std::expected<std::string, std::string> hosted_player(const HostedSaves& hosted,
                                                      const SaveKey& key) {
    if (!key.account) return std::unexpected(no_account_text(key));
    // The path call takes a signed id. 9223372036854775808 is one above the signed maximum and
    // would turn negative in the cast, so it gives the error text instead.
    if (*key.account > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
        return std::unexpected(fmt::format("account {} is out of range", *key.account));
    }
    auto path =
        platform_api::hosted_player_path(hosted.game, static_cast<std::int64_t>(*key.account));
    if (!path) return std::unexpected(path.error().to_string());
    return *path;
}

// Gives nullopt for success, else the error text; a path that could not be built sends no request.
// The hosted reference must stay valid across the request, and here it points into Shared, which
// the writer holds.
asio::awaitable<std::optional<std::string>> put_hosted(const HostedSaves& hosted,
                                                       std::expected<std::string, std::string> path,
                                                       std::string document) {
    if (!path) co_return path.error();
    auto put = co_await platform_api::put_json(hosted.client, *path, std::move(document));
    if (!put) co_return put.error().to_string();
    co_return std::nullopt;
}

/// Writes one save; the failure text when it failed.
asio::awaitable<std::optional<std::string>> write_one(const SaveLocation& location,
                                                      const SaveKey* key, std::string document) {
    // A null key means the world save. The local branch does not suspend: the file is written on
    // the runtime's thread before the next message is taken.
    if (const auto* local = std::get_if<LocalSaves>(&location)) {
        const auto path = key ? player_save_path(*local, *key) : world_save_path(*local);
        auto written = atomic_write(path, document);
        if (!written) co_return written.error().to_string();
        co_return std::nullopt;
    }
    const auto& hosted = std::get<HostedSaves>(location);
    std::expected<std::string, std::string> path =
        key ? hosted_player(hosted, *key) : [&]() -> std::expected<std::string, std::string> {
        auto world = platform_api::hosted_world_path(hosted.game);
        if (!world) return std::unexpected(world.error().to_string());
        return *world;
    }();
    co_return co_await put_hosted(hosted, std::move(path), std::move(document));
}

asio::awaitable<LoadedSave> load_one(const SaveLocation& location, SaveKey key,
                                     morva::world::PlayerKey player) {
    LoadedSave out{key, player, std::nullopt, std::nullopt};
    if (const auto* local = std::get_if<LocalSaves>(&location)) {
        auto read = read_save_file(player_save_path(*local, key));
        if (read) {
            // A missing file is a successful read that holds nullopt, so document stays empty and
            // error is not set.
            out.document = std::move(*read);
        } else {
            out.error = read.error().to_string();
        }
        co_return out;
    }
    const auto& hosted = std::get<HostedSaves>(location);
    auto path = hosted_player(hosted, key);
    if (!path) {
        out.error = path.error();
        co_return out;
    }
    auto got = co_await platform_api::get_save(hosted.client, *path);
    if (got) {
        out.document = std::move(*got);
    } else {
        out.error = got.error().to_string();
    }
    co_return out;
}

asio::awaitable<void> save_writer(std::shared_ptr<Shared> shared) {
    // As the first local it is destroyed after the queue lock below, so its destructor can take
    // the same mutex.
    EndGuard guard{shared};
    for (;;) {
        std::optional<Message> next;
        {
            // The lock covers just the take; held across a co_await it would block senders for a
            // whole write.
            std::lock_guard lock(shared->mutex);
            if (!shared->messages.empty()) {
                next = std::move(shared->messages.front());
                shared->messages.pop_front();
            } else if (shared->closed) {
                // The deque is empty and the last handle is gone, so no sender is left to add a
                // message.
                co_return;
            }
        }
        if (!next) {
            // A message queued after the check posts a cancel that runs only once this wait
            // has begun (the writer's runtime has one thread), so it is never missed.
            boost::system::error_code ignored;
            asio::steady_timer& wake = *shared->wake;
            // A timer with no expiry set counts as run out: the wait would return at once and the
            // loop would spin.
            wake.expires_at(asio::steady_timer::time_point::max());
            co_await wake.async_wait(asio::redirect_error(asio::use_awaitable, ignored));
            continue;
        }
        if (auto* write = std::get_if<PlayerWrite>(&*next)) {
            auto failed =
                co_await write_one(shared->location, &write->key, std::move(write->document));
            if (failed) {
                print_error(fmt::format("error: saving {}'s data: {}", write->key.name, *failed));
                count_failure(write->batch);
            }
        } else if (auto* world = std::get_if<WorldWrite>(&*next)) {
            auto failed = co_await write_one(shared->location, nullptr, std::move(world->document));
            if (failed) {
                print_error(fmt::format("error: saving the world: {}", *failed));
                count_failure(world->batch);
            }
        } else if (auto* load = std::get_if<Load>(&*next)) {
            LoadedSave answer = co_await load_one(shared->location, load->key, load->player);
            // Calling an empty std::function would throw and end the writer. The lock is not held
            // here, so the sink may queue further messages.
            if (load->sink) load->sink(std::move(answer));
        } else {
            std::get<Flush>(*next).done->raise();
        }
    }
}

}  // namespace

SaveQueue start_save_writer(asio::any_io_executor executor, SaveLocation location) {
    auto shared = std::make_shared<Shared>(executor, std::move(location));
    SaveQueue queue;
    queue.handle_ = std::shared_ptr<SaveQueue::Handle>(new SaveQueue::Handle{shared});
    asio::co_spawn(executor, save_writer(shared), asio::detached);
    return queue;
}

bool SaveQueue::write_player(SaveKey key, std::string document, std::shared_ptr<SaveBatch> batch) {
    // Counted before the push, so a refused write adds one to writes and one to failed.
    if (batch) ++batch->writes;
    // Copied first because the push may move the key away while the error line still needs the
    // name.
    const std::string name = key.name;
    if (handle_ && handle_->shared->push(PlayerWrite{std::move(key), std::move(document), batch})) {
        return true;
    }
    print_error(fmt::format("error: saving {}'s data: {}", name, writer_stopped_text));
    count_failure(batch);
    return false;
}

bool SaveQueue::write_world(std::string document, std::shared_ptr<SaveBatch> batch) {
    if (batch) ++batch->writes;
    if (handle_ && handle_->shared->push(WorldWrite{std::move(document), batch})) return true;
    print_error(fmt::format("error: saving the world: {}", writer_stopped_text));
    count_failure(batch);
    return false;
}

bool SaveQueue::load_player(SaveKey key, morva::world::PlayerKey player, LoadSink sink) {
    // The message gets copies of the key and sink, so both remain for the answer on refusal; the
    // sink then runs inside this call, before it returns false.
    if (handle_ && handle_->shared->push(Load{key, player, sink})) return true;
    if (sink) sink({std::move(key), player, std::nullopt, writer_stopped_text});
    return false;
}

// The body starts when the awaitable is first awaited, so the queue object must still exist then.
// After the push only the signal is used.
asio::awaitable<void> SaveQueue::flush() {
    if (!handle_) co_return;
    auto done = std::make_shared<Signal>(handle_->shared->executor);
    if (!handle_->shared->push(Flush{done})) co_return;
    co_await done->wait();
}

bool SaveQueue::writer_ended() const {
    // A default-built queue has no handle and counts as ended, in line with its refused sends.
    if (!handle_) return true;
    std::lock_guard lock(handle_->shared->mutex);
    return handle_->shared->ended;
}

bool queue_save_write(SaveQueue& queue, const SaveKey& key, std::string document) {
    return queue.write_player(key, std::move(document));
}

}  // namespace dravo::game
