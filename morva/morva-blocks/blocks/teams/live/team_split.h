#pragma once
// Dealing many players at once: `split` onto sides with seat rules after a seeded shuffle, and
// `balance` of every player in play onto all teams in turn with parties kept together.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "morva/morva-world/world.h"

namespace morva::blocks {

/// One side of a split: its team and seat rule.
struct SplitSide {
    std::string team;
    std::optional<std::size_t> count;
    std::optional<std::size_t> per;
    std::size_t min = 0;
    std::optional<std::size_t> max;
    bool humans = false;
};

/// The seats of each side when `n` players are split.
std::vector<std::size_t> split_seats(std::span<const SplitSide> sides, std::size_t n);

/// The `split` call over its seven parallel-list arguments: each entry's team, or the error.
BlockCallResult split_call(world::World& world, std::span<const Value> args);

/// Deals every player in play onto the teams in turn, parties kept together.
void balance_teams(world::World& world);

}  // namespace morva::blocks
