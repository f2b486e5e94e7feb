#include "morva/morva-blocks/blocks/matchmaking/reads/matchmaking_context.h"

namespace morva::blocks {

MatchmakingContext resolve_matchmaking_context(world::ContextResolver& r) {
    MatchmakingContext c;
    c.settings = r.settings(matchmaking_settings_table());
    c.match = r.event("Match");
    c.countdown = r.event("Countdown");
    c.cancelled = r.event("Cancelled");
    return c;
}

}  // namespace morva::blocks
