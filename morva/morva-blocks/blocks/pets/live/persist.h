#pragma once
// A player's pets between visits: the three save keys ("pets.collection", "pets.equipped",
// "pets.next"), read back once per visit when the save block holds the player's save (the
// player then enters `PetsLoaded`), and written by `save_pet_collection`, the one writer every
// change of owned pets or equipment goes through. Also the `pets` system (collections for
// joined players, loading, egg-stand presses, passive experience) and the player-left hook.

#include <cstdint>
#include <optional>
#include <set>
#include <span>
#include <utility>

#include "morva/morva-blocks/blocks/pets/live/collection.h"
#include "morva/morva-world/world.h"

namespace morva::blocks {

/// The players whose saved pets were read back during their present visit.
struct PetsLoaded {
    std::set<ScriptId> players;
};

/// Adds the player to (true) or takes it out of `PetsLoaded`.
void set_pets_loaded(world::World& world, ScriptId player, bool loaded);

/// Whether the player's saved pets are back; false without the resource.
bool pets_loaded(const world::World& world, ScriptId player);

/// The collection of the saved keys merged into `start`: the saved pets (at most `storage`,
/// levels lowered to `max_level`), the saved equipped ids that name one of them (at most
/// `equip_slots`) and the next id; `start` unchanged when `pets.collection` holds no text.
PetCollection load_saved_pets(const world::World& world, ScriptId player, PetCollection start);

/// Rebuilds the boosts, writes the component, writes the save keys that differ (only for a
/// player in `PetsLoaded`) and brings the player's pet entities in line.
void save_pet_collection(world::World& world, ScriptId player, PetCollection collection);

/// Folds a player's pending experience (pet id and amount, ascending by id) into the
/// collection where it is held, as a flush through `save_pet_collection` would: the component's
/// levels, experience and boosts and, for a player in `PetsLoaded`, the save keys that differ,
/// written into the texts they hold, then the player's pets brought in line and `LeveledUp`
/// emitted for every level reached. True when done (nothing to do without a collection); false,
/// changing nothing, when the collection is not as a whole write leaves it, or experience or a
/// boost would go past what the component holds, or another such save is under way, which
/// takes the whole save.
bool save_pet_xp_in_place(world::World& world, ScriptId player,
                          std::span<const std::pair<std::int64_t, std::int64_t>> amounts);

/// The `pets` system, before physics.
void run_pets_system(world::World& world);

/// The player-left hook: flushes pending experience, then forgets the player's loaded mark.
void pets_on_player_left(world::World& world, ScriptId player);

}  // namespace morva::blocks
