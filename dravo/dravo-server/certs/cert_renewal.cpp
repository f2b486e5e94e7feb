/*
 * Keeps a running server's certificates current from one detached coroutine.
 * start_certificate_renewal builds the shared state and returns the receiver on which the hashes
 * of renewed WebTransport certificates arrive. renew_certificates wakes once per period and calls
 * renewal_check, which renews the WebTransport certificate by age and replaces the WebSocket one
 * when its PEM content has changed. A failed step is printed and leaves the recorded state alone,
 * so the next check tries it again.
 */
#include "dravo/dravo-server/certs/cert_renewal.h"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <chrono>

namespace dravo::server {
namespace {

namespace asio = boost::asio;

asio::awaitable<void> renew_certificates(std::shared_ptr<RenewalState> state) {
    asio::steady_timer timer(co_await asio::this_coro::executor);
    const auto period = std::chrono::seconds(renewal_period_secs);
    // The first check comes one full period after the start, not at once.
    auto next = std::chrono::steady_clock::now() + period;
    for (;;) {
        timer.expires_at(next);
        boost::system::error_code ec;
        co_await timer.async_wait(asio::redirect_error(asio::use_awaitable, ec));
        // A wait that ends in an error, such as a cancelled timer, ends the loop for good.
        if (ec) co_return;
        renewal_check(*state, unix_now_secs());
        // Missed checks are skipped, not caught up.
        const auto now = std::chrono::steady_clock::now();
        while (next <= now) next += period;
    }
}

}  // namespace

std::uint64_t unix_now_secs() {
    const auto since = std::chrono::system_clock::now().time_since_epoch();
    const auto secs = std::chrono::duration_cast<std::chrono::seconds>(since).count();
    // A clock set before 1970 gives 0 instead of wrapping to a huge unsigned number.
    return secs < 0 ? 0 : static_cast<std::uint64_t>(secs);
}

void renewal_check(RenewalState& state, std::uint64_t now) {
    // The first comparison protects the unsigned subtraction: with now at 90 and last_renewal at
    // 100 it would wrap and trigger a renewal. After the clock is set back, the check simply
    // waits.
    if (now >= state.last_renewal && now - state.last_renewal >= renewal_age_secs) {
        auto hash = state.calls.renew_wt(renewed_validity_days);
        if (!hash) {
            state.calls.print("renewing the WebTransport certificate: " + hash.error().to_string());
        } else {
            state.last_renewal = now;
            state.calls.print("renewed the WebTransport certificate: " + *hash);
            state.renewed.offer(*hash);
        }
    }
    // Reached whether or not the renewal above succeeded; the two certificates do not depend on
    // each other.
    if (!state.pem_paths) return;
    auto pem = state.calls.read_pem(*state.pem_paths);
    if (!pem) {
        state.calls.print(pem.error().to_string() + "; keeping the old one");
        return;
    }
    // Compares content, so unchanged files never reach set_ws.
    if (state.last_pem && *state.last_pem == *pem) return;
    if (auto set = state.calls.set_ws(*pem); !set) {
        state.calls.print("the renewed WebSocket certificate: " + set.error().to_string() +
                          "; keeping the old one");
        return;
    }
    state.calls.print("serving the renewed WebSocket certificate");
    // Recorded only once set_ws has accepted the pair; recording it earlier would make the next
    // check skip a refused one.
    state.last_pem = std::move(*pem);
}

net::QueueReceiver<std::string> start_certificate_renewal(boost::asio::io_context& io,
                                                          RenewalCalls calls,
                                                          std::optional<TlsFiles> pem_paths,
                                                          std::optional<TlsPem> pem_at_start) {
    auto [sender, receiver] = net::QueueReceiver<std::string>::make();
    auto state = std::make_shared<RenewalState>();
    state->calls = std::move(calls);
    state->pem_paths = std::move(pem_paths);
    state->last_pem = std::move(pem_at_start);
    // Age is counted from this start, whatever the certificate's real age.
    state->last_renewal = unix_now_secs();
    state->renewed = std::move(sender);
    // The coroutine's parameter owns the state, which therefore lives as long as the loop does.
    asio::co_spawn(io, renew_certificates(std::move(state)), asio::detached);
    // A structured binding is not moved implicitly on return, hence the explicit move.
    return std::move(receiver);
}

}  // namespace dravo::server
