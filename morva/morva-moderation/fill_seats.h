#pragma once
// How many fill bots must leave so that a joining person finds a seat, and what the fill rule
// does each tick.

#include <cstdint>
#include <optional>
#include <variant>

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

/// What the fill rule does this tick.
namespace fill {
struct Nothing {
    bool operator==(const Nothing&) const = default;
};
struct Join {
    bool operator==(const Join&) const = default;
};
/// Take this many playing and spectating bots out.
struct Remove {
    BotEviction count;
    bool operator==(const Remove&) const = default;
};
}  // namespace fill
using FillDecision = std::variant<fill::Nothing, fill::Join, fill::Remove>;

/// The fill rule: with no people every bot goes; otherwise bots beyond what the game wants
/// (`target` less the playing people, within the allowance and the free seats) go, or one
/// joins when fewer play than wanted and the last join lies 4 s (4 × `tick_hz` ticks) back.
/// `now` is the tick about to be stepped; every subtraction stops at 0, sums saturate.
FillDecision fill_decision(std::uint32_t people_playing, std::uint32_t people_spectating,
                           std::uint32_t bots_playing, std::uint32_t bots_spectating,
                           std::uint32_t target, std::uint32_t allowance, std::uint32_t max_players,
                           std::uint32_t now, std::optional<std::uint32_t> last_join,
                           std::uint32_t tick_hz);

}  // namespace morva::moderation
