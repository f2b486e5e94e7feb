#pragma once
// Pet entities: every equipped pet of a joined player is an entity with a `Transform` and a
// `Pet`, spawned, rewritten (only when a field differs) and destroyed to match the collections,
// and moved each tick toward its place in a ring behind its owner, around obstacles by the NPC
// paths when the straight line is blocked (one search a second at most, kept in
// `PetPathCache`), jumping to the goal when it is more than 30 m away.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "morva/morva-blocks/blocks/pets/live/collection.h"
#include "morva/morva-world/world.h"

namespace morva::blocks {

/// A pet entity's `Pet` component.
struct PetRecord {
    std::int64_t id = 0;
    std::string kind;
    std::optional<ScriptId> owner;
    std::string model;
    std::int64_t rarity = 0;
    std::int64_t level = 1;
    bool shiny = false;
    std::int64_t slot = 0;
    std::optional<ScriptId> target;
    double target_at = 0;
    double attack_at = 0;
    bool operator==(const PetRecord&) const = default;
};

/// Paths found for blocked pets: the tick each was found and its points.
struct PetPathCache {
    struct Entry {
        std::uint32_t tick = 0;
        std::vector<schema::Vec3> points;
    };
    std::map<ScriptId, Entry> paths;
};

/// The record of a `Pet`'s values (missing or mistyped values read as their fallbacks).
PetRecord read_pet_values(std::span<const Value> values);

/// The entity's `Pet`; none without the kind or the component.
std::optional<PetRecord> read_pet(const world::World& world, ScriptId entity);

/// Writes the entity's whole `Pet` (nothing without the kind).
void write_pet(world::World& world, ScriptId entity, const PetRecord& pet);

/// Every entity with a `Pet`, ascending, with its record.
std::vector<std::pair<ScriptId, PetRecord>> pet_entities(const world::World& world);

/// The record the pet at `index` of the equipped list should have; none while the player
/// spectates or is in a place of its own, or past the list.
std::optional<PetRecord> desired_pet(const world::World& world, ScriptId player,
                                     const PetCollection& collection, std::size_t index);

/// Spawns, rewrites and destroys the player's pet entities to match the equipped pets.
void sync_player_pets(world::World& world, ScriptId player);

/// The entity's position and rotation from its `Transform`.
std::optional<std::pair<schema::Vec3, schema::Quat>> pose_of(const world::World& world,
                                                             ScriptId entity);

/// Writes the entity's `Transform` with the rotation's heading.
void set_pet_pose(world::World& world, ScriptId entity, schema::Vec3 position,
                  schema::Quat rotation);

/// Moves a pet one tick (`dt` s) from `position` toward `goal`.
void move_pet_toward(world::World& world, ScriptId pet, schema::Vec3 position, schema::Vec3 goal,
                     double dt);

/// The place in the follow ring of slot `slot`, for an owner at that pose.
schema::Vec3 follow_goal(schema::Vec3 owner, schema::Quat rotation, std::int64_t slot,
                         float distance);

/// The `pets_follow` system, after physics.
void run_pets_follow_system(world::World& world);

}  // namespace morva::blocks
