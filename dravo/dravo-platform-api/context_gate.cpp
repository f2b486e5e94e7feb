#include "dravo/dravo-platform-api/context_gate.h"

#include <boost/asio/execution_context.hpp>
#include <utility>

namespace dravo::platform_api {
namespace {

// The service by which a context holds its gate: a context shuts its services down, newest
// first, before it destroys any of them, so the gate closes while the scheduler still lives.
class GateService final : public boost::asio::execution_context::service {
  public:
    using key_type = GateService;
    static inline boost::asio::execution_context::id id;

    explicit GateService(boost::asio::execution_context& context)
        : boost::asio::execution_context::service(context),
          gate_(std::make_shared<ContextGate>()) {}

    const std::shared_ptr<ContextGate>& gate() const { return gate_; }

  private:
    void shutdown() override { gate_->close(); }

    std::shared_ptr<ContextGate> gate_;
};

}  // namespace

std::shared_ptr<ContextGate> ContextGate::of(boost::asio::execution_context& context) {
    return boost::asio::use_service<GateService>(context).gate();
}

std::optional<std::uint64_t> ContextGate::enter(std::shared_ptr<AwayWork> work) {
    std::lock_guard lock(mutex_);
    if (!open_) return std::nullopt;
    const std::uint64_t key = next_key_++;
    away_.emplace(key, std::move(work));
    return key;
}

void ContextGate::close() {
    std::map<std::uint64_t, std::shared_ptr<AwayWork>> abandoned;
    {
        std::lock_guard lock(mutex_);
        open_ = false;
        abandoned.swap(away_);
    }
    // Outside the lock: abandoning destroys handlers, which may hand work to the context.
    for (auto& [key, work] : abandoned) work->abandon();
}

}  // namespace dravo::platform_api
