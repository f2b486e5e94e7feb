#pragma once
// What a client reads of the pets block on its mirror world: the newest hatch of its player,
// to show the reveal.

#include <cstdint>
#include <optional>
#include <string>

#include "morva/morva-world/world.h"

namespace morva::blocks {

/// The pet a player hatched last as the reveal shows it, and the player's hatch count, which
/// grows by one with each hatch.
struct HatchReveal {
    std::int64_t pet = 0;
    std::string kind;
    /// The kind's shown name and icon.
    std::string name;
    std::string icon;
    /// 0 (common) to 4 (legendary).
    std::uint8_t rarity = 0;
    bool shiny = false;
    std::int64_t hatches = 0;
    bool operator==(const HatchReveal&) const = default;
};

/// The reveal of the pet named by the `last` of the player's `PetCollection`; none without a
/// collection, without a pet of that id (as before the first hatch) or without a `[[pets]]`
/// row for its kind.
std::optional<HatchReveal> hatch_reveal_for(const world::World& world, ScriptId player);

}  // namespace morva::blocks
