/*
 * Works out from head counts alone which fill bots leave or join, and leaves it to the caller to
 * carry that out. One function makes room for a single person about to join, the other gives one
 * decision for a tick. Both clamp at 0 and at the 32-bit maximum, so extreme counts never wrap
 * into small or huge ones.
 */
#include "morva/morva-moderation/fill_seats.h"

#include <algorithm>
#include <limits>

namespace morva::moderation {
namespace {

std::uint32_t saturating_add(std::uint32_t a, std::uint32_t b) {
    return b > std::numeric_limits<std::uint32_t>::max() - a
               ? std::numeric_limits<std::uint32_t>::max()
               : a + b;
}

std::uint32_t minus(std::uint32_t a, std::uint32_t b) { return a > b ? a - b : 0; }

}  // namespace

BotEviction bots_to_evict(std::uint32_t players, std::uint32_t playing_bots,
                          std::uint32_t spectating_bots, std::uint32_t max_players) {
    // With 12 players, limit 10 and one bot of each sort, after is 13 and over is 3, but n stops
    // at 2, giving {1, 1}.
    const std::uint32_t after = saturating_add(players, 1);
    const std::uint32_t over = after > max_players ? after - max_players : 0;
    const std::uint32_t n = std::min(over, saturating_add(playing_bots, spectating_bots));
    const std::uint32_t spectating = std::min(spectating_bots, n);
    return {n - spectating, spectating};
}

FillDecision fill_decision(std::uint32_t people_playing, std::uint32_t people_spectating,
                           std::uint32_t bots_playing, std::uint32_t bots_spectating,
                           std::uint32_t target, std::uint32_t allowance, std::uint32_t max_players,
                           std::uint32_t now, std::optional<std::uint32_t> last_join,
                           std::uint32_t tick_hz) {
    const std::uint32_t people = saturating_add(people_playing, people_spectating);
    if (people == 0) {
        if (bots_playing == 0 && bots_spectating == 0) return fill::Nothing{};
        return fill::Remove{{bots_playing, bots_spectating}};
    }
    const std::uint32_t free = minus(max_players, people);
    // With limit 10, 4 people playing, 1 spectating, target 6 and allowance 3: free is 5, wanted
    // is min(3, 2, 5) = 2, and one spectating bot may stay.
    const std::uint32_t wanted = std::min({allowance, minus(target, people_playing), free});
    const std::uint32_t spectator_room = minus(std::min(allowance, free), wanted);
    const BotEviction extra{minus(bots_playing, wanted), minus(bots_spectating, spectator_room)};
    // Removal is tested before joining, so a tick with any surplus bot never adds one.
    if (extra.playing > 0 || extra.spectating > 0) return fill::Remove{extra};
    if (bots_playing < wanted) {
        // Multiplied in 64 bits so that a large rate cannot wrap; a rate of 0 counts as 1, a pause
        // of 4 ticks.
        const std::uint64_t pause = 4 * std::uint64_t{std::max<std::uint32_t>(tick_hz, 1)};
        const std::uint32_t wait = static_cast<std::uint32_t>(
            std::min<std::uint64_t>(pause, std::numeric_limits<std::uint32_t>::max()));
        // Without an earlier join there is no wait; a last_join later than now gives a difference
        // of 0 and so waits.
        if (!last_join || minus(now, *last_join) >= wait) return fill::Join{};
    }
    return fill::Nothing{};
}

}  // namespace morva::moderation
