// The trading block's behaviour so far: the accounts of admitted players, the trade log queue
// the server's platform pass drains (and the count of records the full queue pushed out), and
// a leaving player's account entry dropped.

#include <cstdio>

#include "morva/morva-blocks/blocks/trading/live/trading_state.h"
#include "morva/morva-blocks/live/behaviours.h"

namespace morva::blocks {

namespace {

void trading_player_left(world::World& world, ScriptId player) {
    if (TradingState* state = world.store.resource_mut<TradingState>()) {
        state->accounts.erase(player);
    }
}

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

}  // namespace

void bind_trading(BlockBinder& b) {
    b.hook(Hook::player_left, trading_player_left);
    b.calls().register_trader = note_player_account;
    b.calls().trade_requests_taken = drain_trade_log;
}

}  // namespace morva::blocks
