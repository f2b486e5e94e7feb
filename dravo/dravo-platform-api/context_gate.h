#pragma once
// A gate per execution context for work that another thread finishes. While the context lives,
// a finished piece is handed to it under the gate's lock, so the context cannot end halfway
// through the hand-over. When the context shuts down (before its scheduler is destroyed), the
// gate closes and abandons every piece still away, on the context's own thread: a piece that
// finishes later finds the gate closed and is dropped without touching the ended context.

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

namespace boost::asio {
class execution_context;
}

namespace dravo::platform_api {

/// Work still away from its context.
class AwayWork {
  public:
    virtual ~AwayWork() = default;
    /// Drops all the work holds of its context (handler, work guard, executor); runs on the
    /// context's thread while the context shuts down.
    virtual void abandon() = 0;
};

/// The gate of one execution context; the context holds it through a service of its own, and
/// the pieces away hold it too, so it outlives the context.
class ContextGate {
  public:
    /// The gate of `context`, made on first use; call it on a thread that runs the context.
    static std::shared_ptr<ContextGate> of(boost::asio::execution_context& context);

    /// Registers `work` as away and answers its key; none when the context has shut down.
    std::optional<std::uint64_t> enter(std::shared_ptr<AwayWork> work);

    /// When the work of `key` is still away, takes it off the gate and runs `deliver` under the
    /// gate's lock (`deliver` hands the work to the context, as a post does) and answers true;
    /// otherwise (abandoned: the context has shut down) runs nothing and answers false.
    template <class Deliver>
    bool leave(std::uint64_t key, Deliver&& deliver) {
        std::lock_guard lock(mutex_);
        if (away_.erase(key) == 0) return false;
        deliver();
        return true;
    }

    /// Closes the gate and abandons every piece still away: the context's shutdown.
    void close();

  private:
    std::mutex mutex_;
    bool open_ = true;
    std::uint64_t next_key_ = 0;
    std::map<std::uint64_t, std::shared_ptr<AwayWork>> away_;
};

}  // namespace dravo::platform_api
