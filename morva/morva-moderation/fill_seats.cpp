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

}  // namespace

BotEviction bots_to_evict(std::uint32_t players, std::uint32_t playing_bots,
                          std::uint32_t spectating_bots, std::uint32_t max_players) {
    const std::uint32_t after = saturating_add(players, 1);
    const std::uint32_t over = after > max_players ? after - max_players : 0;
    const std::uint32_t n = std::min(over, saturating_add(playing_bots, spectating_bots));
    const std::uint32_t spectating = std::min(spectating_bots, n);
    return {n - spectating, spectating};
}

}  // namespace morva::moderation
