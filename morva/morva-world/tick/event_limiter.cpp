/*
 * Limits events with integer token buckets that refill only when an event is checked, so idle
 * buckets need no work per tick. Buckets stay in the map until their player is forgotten.
 */
#include "morva/morva-world/tick/event_limiter.h"

#include <algorithm>
#include <limits>

namespace morva::world {

EventRateLimiter event_rate_limiter(std::uint32_t tick_rate) {
    EventRateLimiter limiter;
    limiter.tick_rate = std::max<std::uint32_t>(tick_rate, 1);
    return limiter;
}

bool allow_event(EventRateLimiter& limiter, ScriptId player, std::string_view event,
                 std::uint32_t rate, std::uint64_t tick) {
    const std::uint64_t r = std::clamp<std::uint32_t>(rate, 1, 60);
    const std::uint64_t cost = limiter.tick_rate;
    // Scaling tokens by the tick rate avoids fractions. At 20 ticks per second and rate 2, an
    // event costs 20, the bucket holds 40 and each tick earns 2: two pass at once, then one every
    // 10 ticks.
    const std::uint64_t capacity = r * cost;
    auto key = std::pair{player, std::string(event)};
    auto [it, added] = limiter.buckets.try_emplace(std::move(key), EventBucket{capacity, tick});
    EventBucket& bucket = it->second;
    if (tick > bucket.last_tick) {
        std::uint64_t earned = r * (tick - bucket.last_tick);
        bucket.tokens = bucket.tokens > std::numeric_limits<std::uint64_t>::max() - earned
                            ? std::numeric_limits<std::uint64_t>::max()
                            : bucket.tokens + earned;
        bucket.tokens = std::min(bucket.tokens, capacity);
        bucket.last_tick = tick;
    }
    if (bucket.tokens < cost) return false;
    bucket.tokens -= cost;
    return true;
}

void forget_player_events(EventRateLimiter& limiter, ScriptId player) {
    std::erase_if(limiter.buckets,
                  [player](const auto& entry) { return entry.first.first == player; });
}

}  // namespace morva::world
