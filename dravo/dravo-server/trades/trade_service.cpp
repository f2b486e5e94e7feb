/*
 * Runs the trade log step of a pass: trades_step sends a room with an open service to hosted_step
 * and a room without one to local_step. On the hosted path, queued trades become a TradeBatch,
 * post_trades sends it in its own task, and the TradeAnswer it sends back is read at the start of
 * a later step. A batch worth retrying travels inside that answer, so the retries and the backoff
 * are changed by the step and not by the task.
 */
#include "dravo/dravo-server/trades/trade_service.h"

#include <fmt/format.h>

#include <array>
#include <cstdio>

#include "dravo/dravo-server/jobs/platform_send.h"
#include "dravo/dravo-server/room/room.h"

namespace dravo::server {
namespace {

namespace api = platform_api;
namespace blocks = morva::blocks;

// Indexed by the numeric value of TradeGoodKind, so the order here must follow that enum.
constexpr std::array<std::string_view, 4> k_good_kinds{"item", "coins", "pet", "currency"};

std::string_view good_kind_name(blocks::TradeGoodKind kind) {
    const auto index = static_cast<std::size_t>(kind);
    // A kind past the end of the list reads as "item" instead of indexing outside the array.
    return index < k_good_kinds.size() ? k_good_kinds[index] : k_good_kinds[0];
}

std::string_view trade_kind_name(blocks::TradeKind kind) {
    return kind == blocks::TradeKind::Gift ? "gift" : "trade";
}

std::vector<api::TradeLogItem> log_items(std::span<const blocks::TradeGood> goods) {
    std::vector<api::TradeLogItem> items;
    items.reserve(goods.size());
    for (const blocks::TradeGood& good : goods) {
        items.push_back({std::string(good_kind_name(good.kind)), good.name, good.amount});
    }
    return items;
}

void start_batch(Room& room, const HostedTrades& service, TradeBatch batch) {
    if (room.services.runtime == nullptr) return;
    // The task gets its own client, game name and batch, so it does not read the service while a
    // later step changes it.
    spawn_service_task(
        *room.services.runtime,
        post_trades(service.handle.client, service.handle.game, service.handle.answers.sender(),
                    std::move(batch), room.services.request_limit));
}

// The order matters: accounts first, so that trades queued this pass can be matched; then answers,
// since they decide whether the backoff holds; then retries, ahead of new trades.
void hosted_step(Room& room, HostedTrades& service, std::span<const AccountPair> pairs,
                 std::uint32_t tick, std::chrono::steady_clock::time_point now) {
    // Entries are added or overwritten here but not removed, so a trade can still be matched when
    // its player is missing from this pass's pairs.
    for (const AccountPair& pair : pairs) service.handle.accounts[pair.entity] = pair.account;
    for (TradeAnswer& answer : service.handle.answers.take_all()) {
        if (!answer.retry) {
            // No batch in the answer means the platform replied, which includes batches dropped
            // for a client error.
            service.backoff.delivered(answer.probe);
            continue;
        }
        service.backoff.failed(now, answer.probe);
        // The mark belongs to one attempt, so it is cleared here and set again only if the batch
        // goes out as a probe.
        answer.retry->probe = false;
        service.retries.push_back(std::move(*answer.retry));
    }
    if (service.backoff.active()) {
        // New trades wait in the block's queue (which keeps its newest 4096); only the oldest
        // batch goes, once per step.
        if (!service.retries.empty() && service.backoff.take_turn(now)) {
            TradeBatch probe = std::move(service.retries.front());
            service.retries.pop_front();
            probe.probe = true;
            start_batch(room, service, std::move(probe));
        }
        // Returning here leaves new trades in the block's queue, where they cost no request while
        // the platform is failing.
        return;
    }
    // With the backoff over, the batches left go out together in this step, oldest first and
    // without the probe mark.
    while (!service.retries.empty()) {
        start_batch(room, service, std::move(service.retries.front()));
        service.retries.pop_front();
    }
    morva::blocks::TradingService& trading = room.host.hooks.trading;
    if (!trading.take_trades) return;
    const std::int64_t now_unix = room_wall_secs(room);
    // With 600 trades queued this takes 256, 256 and 88, and the short third batch ends the loop.
    // An exact multiple of 256 ends on an empty take instead.
    for (;;) {
        std::vector<blocks::PendingTrade> taken =
            trading.take_trades(room.host.world, trade_batch_limit);
        if (taken.empty()) break;
        TradeBatch batch;
        for (blocks::PendingTrade& trade : taken) {
            auto a = service.handle.accounts.find(trade.a);
            auto b = service.handle.accounts.find(trade.b);
            // The trade has already left the queue, so skipping it here drops it for good: a log
            // needs an account on both sides.
            if (a == service.handle.accounts.end() || b == service.handle.accounts.end()) continue;
            batch.logs.push_back(
                trade_log(trade, a->second, b->second, now_unix, tick, room.host.world.tick_hz));
            // Moved only after trade_log has read it, since the log copies the goods.
            batch.trades.push_back(std::move(trade));
        }
        if (!batch.logs.empty()) {
            // Made once, when the batch is formed. The key then travels with the batch, so each
            // retry repeats it.
            batch.key = new_batch_key();
            start_batch(room, service, std::move(batch));
        }
        // A block that hands out more than asked would otherwise keep this loop going.
        if (taken.size() < trade_batch_limit) break;
    }
}

// Prints entity ids rather than accounts, so no trade is skipped for want of an account.
void local_step(Room& room, std::uint32_t tick) {
    morva::blocks::TradingService& trading = room.host.hooks.trading;
    if (!trading.take_trades) return;
    for (const blocks::PendingTrade& trade : trading.take_trades(room.host.world, {})) {
        const std::string line = fmt::format(
            "{}: player {} gave {}; player {} gave {}", trade_kind_name(trade.kind), trade.a,
            describe_trade_items(trade.a_gives), trade.b, describe_trade_items(trade.b_gives));
        game::feed_print(room.feed, tick, line);
    }
}

}  // namespace

std::optional<ServiceHandle<TradeAnswer>> open_trade_service(const ServerOptions& options) {
    // This check has to come first: the lines below read the hosted options, the platform and its
    // token without testing them.
    if (!hosted_services_on(options)) return std::nullopt;
    const HostOptions& host = *options.hosted;
    ServiceHandle<TradeAnswer> handle{
        service_client(*host.platform, *host.platform_token), host.game, {}, {}};
    return handle;
}

void set_trade_service(Room& room, std::optional<ServiceHandle<TradeAnswer>> handle) {
    if (!room.trading || !handle) return;
    // A replacement starts with no retries and a fresh backoff; nothing carries over from an
    // earlier service.
    room.services.trades = HostedTrades{std::move(*handle), {}, {}};
}

boost::asio::awaitable<void> post_trades(api::PlatformClient client, std::string game,
                                         ServiceSender<TradeAnswer> out, TradeBatch batch,
                                         std::chrono::seconds limit) {
    auto request = api::trades_request(client, game, batch.logs, batch.key);
    // Read before the request is moved away, because a decoding failure further down still has to
    // name the address.
    const std::string url = request.url();
    auto sending = send_platform_request(std::move(request), limit);
    auto answer = co_await std::move(sending);
    const bool probe = batch.probe;
    if (!answer) {
        const api::ApiError& error = answer.error();
        // Status 0 stands for no answer at all. A 503 goes back for a retry, while a 400 falls
        // through and is dropped.
        if (error.status == 0 || error.status >= 500) {
            std::fprintf(stderr, "warning: logging trades (will retry): %s\n",
                         error.to_string().c_str());
            std::fflush(stderr);
            out.send(TradeAnswer{std::move(batch), probe});
            co_return;
        }
        std::fprintf(stderr, "warning: logging trades: %s\n", error.to_string().c_str());
    } else if (!api::deserialize_trades_posted(answer->body)) {
        // The platform took the batch: sending it again could log it twice.
        std::fprintf(stderr, "warning: logging trades: %s\n",
                     api::decoding_failure(url).to_string().c_str());
    }
    std::fflush(stderr);
    // Reached after a success, a client error or an unreadable reply. An answer is sent in all
    // three cases, so that the step can tell the backoff that the platform responded.
    out.send(TradeAnswer{std::nullopt, probe});
}

std::string describe_trade_items(std::span<const blocks::TradeGood> goods) {
    if (goods.empty()) return "nothing";
    std::string text;
    for (const blocks::TradeGood& good : goods) {
        if (!text.empty()) text += ", ";
        text += fmt::format("{} {}", good.amount,
                            good.name.empty() ? good_kind_name(good.kind) : good.name);
    }
    return text;
}

api::TradeLog trade_log(const blocks::PendingTrade& trade, std::int64_t a, std::int64_t b,
                        std::int64_t now_unix, std::uint32_t tick, std::uint32_t tick_hz) {
    // A trade stamped after the current tick counts as age 0; the unsigned subtraction would
    // otherwise wrap to a huge age.
    const std::uint32_t age_ticks = tick > trade.tick ? tick - trade.tick : 0;
    // Whole seconds, rounded down: 59 ticks at 30 Hz is 1 s. A rate of 0 is replaced by 1 to avoid
    // dividing by zero.
    const std::int64_t age = static_cast<std::int64_t>(age_ticks / (tick_hz == 0 ? 1 : tick_hz));
    return {std::string(trade_kind_name(trade.kind)),
            now_unix - age,
            a,
            b,
            log_items(trade.a_gives),
            log_items(trade.b_gives)};
}

void trades_step(Room& room, std::span<const AccountPair> pairs, std::uint32_t tick,
                 std::chrono::steady_clock::time_point now) {
    if (!room.trading) return;
    if (room.services.trades) {
        hosted_step(room, *room.services.trades, pairs, tick, now);
    } else {
        local_step(room, tick);
    }
}

}  // namespace dravo::server
