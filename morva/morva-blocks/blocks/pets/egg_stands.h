#pragma once
// The egg stands a player can pay for, as the playtest bots look for them.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "morva/morva-blocks/blocks/pets/pets_rows.h"
#include "morva/morva-blocks/descriptor.h"

namespace morva::blocks {

/// An egg stand as the read takes it from the world: the egg of its `EggStand` and its position
/// (m) when it has a `Transform`.
struct EggStandSeen {
    ScriptId id = 0;
    std::string egg;
    std::optional<std::array<float, 3>> position;
};

/// The positions of the stands whose egg (an `[[eggs]]` row id) costs at most `coins`, in stand
/// order; a stand with an unknown egg or without a position is left out.
std::vector<std::array<float, 3>> stands_within_budget(std::span<const EggStandSeen> stands,
                                                       std::span<const Egg> eggs,
                                                       std::int64_t coins);

}  // namespace morva::blocks
