#pragma once
// What the build block's client views read of a world: the placeable the player holds (the
// equipped inventory item that names a row of the `placeables` table), the player's build
// status, its placed pieces and the placed piece a ray meets.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "morva/morva-world/world.h"

namespace morva::blocks {

/// A row of the `placeables` table, as far as the client views read it.
struct HeldPlaceable {
    std::uint8_t index = 0;
    std::string id;
    /// Degrees per turn step.
    std::int64_t rotate = 90;
};

/// The player's build status while it holds a placeable.
struct BuildStatus {
    std::string placeable;
    /// How many pieces the player owns, and how many it may own.
    std::int64_t pieces = 0;
    std::int64_t cap = 0;
    std::uint8_t index = 0;
    /// Turn steps per full turn.
    std::uint8_t steps = 4;
};

/// Steps per full turn: 1 below 1 degree, else round(360 / rotate) within 1..180.
std::uint8_t rotate_steps(std::int64_t rotate);

/// The placeable whose id is the item in the player's equipped inventory slot; none without
/// an `Inventory`, with nothing equipped or when the item is no placeable.
std::optional<HeldPlaceable> held_placeable(const world::World& world, ScriptId player);

/// The ids of the pieces (`Placed`) whose owner is the player and still exists, ascending.
std::vector<ScriptId> pieces_of(const world::World& world, ScriptId player);

/// The status while the player holds a placeable; none otherwise.
std::optional<BuildStatus> build_status_for(const world::World& world, ScriptId player);

/// What a ray meets first within 1000 m (players left out), and whether it is a piece.
struct PlacedHit {
    ScriptId entity = 0;
    bool placed = false;
};
std::optional<PlacedHit> placed_at(const world::World& world, schema::Vec3 origin,
                                   schema::Vec3 direction);

}  // namespace morva::blocks
