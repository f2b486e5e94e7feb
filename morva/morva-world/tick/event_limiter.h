#pragma once
// A token bucket per (player, event name) for the remote events a game declares with a rate:
// an event with rate r passes r times per second on average and r times in a burst.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>

#include "morva/morva-world/ids.h"

namespace morva::world {

/// One bucket: its tokens and the tick of its last update.
struct EventBucket {
    std::uint64_t tokens = 0;
    std::uint64_t last_tick = 0;
};

/// The buckets by (player entity, event name) and the tick rate (ticks per second, at least 1).
struct EventRateLimiter {
    std::map<std::pair<ScriptId, std::string>, EventBucket, std::less<>> buckets;
    std::uint32_t tick_rate = 1;
};

/// An empty limiter for a tick rate (0 is taken as 1).
EventRateLimiter event_rate_limiter(std::uint32_t tick_rate);

/// Whether the player may send the event (declared with `rate` per second, clamped to 1..60)
/// at the tick; a pass takes one event's tokens.
bool allow_event(EventRateLimiter& limiter, ScriptId player, std::string_view event,
                 std::uint32_t rate, std::uint64_t tick);

/// Removes every bucket of the player.
void forget_player_events(EventRateLimiter& limiter, ScriptId player);

}  // namespace morva::world
