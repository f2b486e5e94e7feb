#pragma once
// How many fill bots must leave so that a joining person finds a seat.

#include <cstdint>

namespace morva::moderation {

/// Fill bots to take out: playing and spectating counts.
struct BotEviction {
    std::uint32_t playing = 0;
    std::uint32_t spectating = 0;
    bool operator==(const BotEviction&) const = default;
};

/// For a person about to join a world of `players` (bots included) with a limit of
/// `max_players`: the seats over the limit, at most all the bots, spectating bots first. Every
/// sum and difference saturates.
BotEviction bots_to_evict(std::uint32_t players, std::uint32_t playing_bots,
                          std::uint32_t spectating_bots, std::uint32_t max_players);

}  // namespace morva::moderation
