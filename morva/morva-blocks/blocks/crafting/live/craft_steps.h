#pragma once
// The steps a craft is made of: a recipe read from `[[recipes]]`, inputs taken and outputs
// given through the inventory block in chunks of at most 999, the station a recipe needs
// nearby, and the start and the end of a timed craft (the replicated `Crafting` on the player).

#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "morva/morva-blocks/blocks/crafting/reads/crafting_context.h"
#include "morva/morva-world/world.h"

namespace morva::blocks {

/// The first recipe of that id, held in the world's crafting context (which never changes once
/// the world's blocks are set); "no recipe "{}" in [[recipes]]" when none has it or its output
/// is not a fixed count.
std::expected<const Recipe*, std::string> find_recipe(const world::World& world,
                                                      std::string_view id);

/// Takes `n` of the item through the inventory's `take`, at most 999 a call; true when all was
/// taken (or `n` is below 1), false at the first refusal (earlier chunks stay taken).
bool take_items(world::World& world, ScriptId player, std::string_view item, std::int64_t n);

/// Gives `n` of the item through the inventory's `give`, at most 999 a call, until a call gives
/// short; the total given.
std::int64_t give_items(world::World& world, ScriptId player, std::string_view item,
                        std::int64_t n);

/// Queues the crafting block's `Refused` (player, recipe, reason).
void refuse_craft(world::World& world, ScriptId player, std::string_view recipe,
                  std::string_view reason);

/// The `kind` of the entity's `CraftingStation` (empty when it is no text); none without one.
std::optional<std::string> station_kind(const world::World& world, ScriptId entity);

/// Whether a station of the kind is within `station_range` of the player (plus half the
/// station part's largest size); true for the empty kind.
bool near_station(const world::World& world, ScriptId player, std::string_view kind);

/// Puts `Crafting` (recipe, n, due time, not waiting) on the player, keeps the job in the
/// player's save and queues `Started`.
void start_timed_craft(world::World& world, ScriptId player, const Recipe& recipe, std::int64_t n);

/// Ends the entity's timed craft: gives the output (what a job resumed from the save still
/// owes), then removes `Crafting`, clears the kept job and queues `Crafted`. Not leaving, an
/// output that does not fit is taken back and the craft waits a second more (`Refused` "full"
/// the first time); leaving, the player gets what fits and the save keeps the rest.
void finish_craft(world::World& world, ScriptId entity, bool leaving);

/// Puts a job kept in the player's save back under way (`Crafting` due after the seconds it
/// had left); true when it did. A job of a recipe the game no longer has is cleared.
bool resume_craft_job(world::World& world, ScriptId player);

/// How many crafts the player's bag holds the inputs for, at most 999 (0 without inputs or
/// without a bag); the bag is read once for all the inputs.
std::int64_t possible_crafts(const world::World& world, ScriptId player, const Recipe& recipe);

/// The `station_range` setting (4 when it is no number).
double station_range(const world::World& world);

/// Queues the crafting block's `Opened` (player, station or none), with the place owner.
void emit_crafting_opened(world::World& world, ScriptId player, std::optional<ScriptId> station);

}  // namespace morva::blocks
