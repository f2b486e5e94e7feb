#pragma once
// Pet entities: every equipped pet of a joined player is an entity with a `Transform` and a
// `Pet`, spawned, rewritten (only when a field differs, compared in place) and destroyed to
// match the collections, and moved each tick toward its place in a ring behind its owner,
// around obstacles by the NPC paths when the straight line is blocked (one search a second at
// most, kept in `PetPathCache`), jumping to the goal when it is more than 30 m away. The tick
// reads the collections and the pets where they are held and keeps its lists in
// `PetsScratch`: a steady tick copies no record and allocates nothing.

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "morva/morva-blocks/blocks/pets/live/collection.h"
#include "morva/morva-blocks/blocks/pets/pet_records.h"
#include "morva/morva-world/world.h"

namespace morva::blocks {

/// Paths found for blocked pets: the tick each was found and its points.
struct PetPathCache {
    struct Entry {
        std::uint32_t tick = 0;
        std::vector<schema::Vec3> points;
    };
    std::map<ScriptId, Entry> paths;
};

/// The room the pets systems keep from tick to tick (a world resource), so that a steady tick
/// allocates nothing: the joined players, the pet entities by owner and the owners' poses.
/// Only the systems use it, never code that a system's writes can call into.
struct PetsScratch {
    std::vector<ScriptId> players;
    /// Owner and pet entity, ascending by owner and then by entity.
    std::vector<std::pair<ScriptId, ScriptId>> by_owner;
    std::vector<ScriptId> pets;
    std::vector<std::pair<ScriptId, std::optional<std::pair<schema::Vec3, schema::Quat>>>> owners;
    /// Set while a system works in it.
    bool busy = false;
};

/// Holds the scratch for one system run, asserting that no other run holds it.
class HeldPetsScratch {
  public:
    explicit HeldPetsScratch(PetsScratch& scratch);
    ~HeldPetsScratch();
    HeldPetsScratch(const HeldPetsScratch&) = delete;
    HeldPetsScratch& operator=(const HeldPetsScratch&) = delete;
    PetsScratch& operator*() const { return scratch_; }
    PetsScratch* operator->() const { return &scratch_; }

  private:
    PetsScratch& scratch_;
};

/// The world's scratch of the pets systems, made on first use.
PetsScratch& pets_scratch(world::World& world);

/// Every entity with a `Pet`, ascending, with a copy of its record (for tests and for code
/// that runs on an event; the tick reads the pets in place).
std::vector<std::pair<ScriptId, PetRecord>> pet_entities(const world::World& world);

/// The entities with a `Pet` into `out` (cleared first), ascending.
void pet_entity_ids(const world::World& world, std::vector<ScriptId>& out);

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
