// The trading block's behaviour so far: the `trading` system and its hooks (leaves, the
// end-of-step credit bookkeeping, the `trade` action), the accounts of admitted players, and the
// trade log queue the server's platform pass drains (reporting the records the full queue
// pushed out).

#include <cstdio>

#include "morva/morva-blocks/blocks/trading/live/reason_words.h"
#include "morva/morva-blocks/blocks/trading/live/trading_state.h"
#include "morva/morva-blocks/blocks/trading/live/trading_system.h"
#include "morva/morva-blocks/config_reads.h"
#include "morva/morva-blocks/live/behaviours.h"
#include "morva/morva-blocks/runtime/call_args.h"

namespace morva::blocks {

namespace {

// The platform pass's drain of the trade log queue; records the full queue pushed out since the
// last drain are reported on the console first.
std::vector<PendingTrade> drain_trade_log(world::World& world, std::optional<std::size_t> n) {
    if (const std::size_t dropped = take_dropped_trade_records(world)) {
        std::fprintf(stderr,
                     "warning: the trade log queue was full: %zu trade records were dropped\n",
                     dropped);
        std::fflush(stderr);
    }
    return take_trade_requests(world, n);
}

// `words` (viewer, reason, subject): the subject defaults to the viewer; a text that is no
// reason code gives the empty text.
BlockCallResult words(world::World& world, std::span<const Value> args) {
    auto viewer = arg_player(world, args, 0);
    if (!viewer) return std::unexpected(viewer.error());
    const ScriptId subject = entity_of(item_at(args, 2)).value_or(*viewer);
    return Value::string(
        reason_words(world, *viewer, text_of(item_at(args, 1)), subject).value_or(std::string()));
}

// `ended` (viewer, by, reason): nobody is told of their own leaving, declining, lapse or
// cancelling.
BlockCallResult ended(world::World& world, std::span<const Value> args) {
    auto viewer = arg_player(world, args, 0);
    if (!viewer) return std::unexpected(viewer.error());
    const ScriptId by = entity_of(item_at(args, 1)).value_or(*viewer);
    const std::string_view reason = text_of(item_at(args, 2));
    if (by == *viewer && (reason == "left" || reason == "declined" || reason == "expired" ||
                          reason == "cancelled")) {
        return Value::string(std::string());
    }
    return Value::string(reason_words(world, *viewer, reason, by).value_or(std::string()));
}

}  // namespace

void bind_trading(BlockBinder& b) {
    b.view("words", words);
    b.view("ended", ended);
    b.system("trading", trading_system);
    b.hook(Hook::player_left, trading_player_left);
    b.hook(Hook::events, trading_events);
    b.hook(Hook::add_actions,
           [](world::World& world, std::vector<dravo::package::ActionDef>& actions) {
               add_trade_action(world, actions);
           });
    b.calls().register_trader = note_player_account;
    b.calls().trade_requests_taken = drain_trade_log;
}

}  // namespace morva::blocks
