// The trading block's behaviour: its script calls that ask, answer and query, the window and
// menu texts, the `trading` system and its hooks (leaves, the end-of-step credit bookkeeping,
// the `trade` action), the bot view of a trade, the accounts of admitted players and the
// hosted mark, and the trade log queue the server's platform pass drains (reporting the
// records the full queue pushed out).

#include <cstdio>

#include "morva/morva-blocks/blocks/trading/live/trades/trade_calls.h"
#include "morva/morva-blocks/blocks/trading/live/trades/trade_log.h"
#include "morva/morva-blocks/blocks/trading/live/trading_state.h"
#include "morva/morva-blocks/blocks/trading/live/trading_system.h"
#include "morva/morva-blocks/blocks/trading/live/window/window_texts.h"
#include "morva/morva-blocks/blocks/trading/reads/trading_context.h"
#include "morva/morva-blocks/live/behaviours.h"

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

}  // namespace

void bind_trading(BlockBinder& b) {
    b.context<TradingContext>(resolve_trading_context);
    bind_trade_calls(b);
    bind_trade_texts(b);
    b.system("trading", trading_system);
    b.hook(Hook::player_left, trading_player_left);
    b.hook(Hook::events, trading_events);
    b.hook(Hook::add_actions,
           [](world::World& world, std::vector<dravo::package::ActionDef>& actions) {
               add_trade_action(world, actions);
           });
    b.bot_query<std::optional<TradeBotView> (*)(const world::World&, ScriptId)>("trade_for_bot",
                                                                                trade_for_bot);
    b.service(TradingService{.register_trader = note_player_account,
                             .mark_hosted = mark_trading_hosted,
                             .take_trades = drain_trade_log});
}

}  // namespace morva::blocks
