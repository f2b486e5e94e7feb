#pragma once
// One player's save from join to leave: which components travel with a player, the snapshot a
// save is written from, loading a fetched save (or none, for a new player) into the store and
// onto the player's entity, and the final save queued when the player leaves.
//
// A save is loaded once per visit: a save that arrives for a player who is already loaded is
// refused, so a late fetch never replaces keys written since. Saved components that cannot be
// put back (a kind that is gone or no longer listed, an edit the world refuses) are reported
// once and kept unchanged in every later snapshot.

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "morva/morva-blocks/blocks/save/live/save_store.h"

namespace morva::blocks {

/// The component kinds saved with every player: those the `player_components` setting names
/// (in its order, unknown names skipped, a name listed twice kept twice), then `Resources`
/// when the registry has it and the list does not.
std::vector<world::KindIndex> player_component_kinds(const world::World& world);

/// The entity's component of the kind as saved: the kind's name and each value with its
/// field's name; none when the entity does not hold it.
std::optional<SavedComponent> saved_component_of(const world::World& world, ScriptId entity,
                                                 world::KindIndex kind);

/// The kind a saved component names and its full value list in the kind's current field
/// order: saved values by field name, copied as stored, defaults for fields the save lacks;
/// saved fields the kind no longer has are dropped. None for a name no kind has.
std::optional<std::pair<world::KindIndex, ValueList>> component_from_saved(
    const world::World& world, const SavedComponent& saved);

/// A loaded player's save: the player's components, then the kept ones, and every key in key
/// order; none when the player is not loaded.
std::optional<PlayerSave> snapshot_player_save(const world::World& world, ScriptId player);

/// Loads a fetched save (none: a player without one) for a joined player who is not loaded
/// yet: the time away (from `stamp` to `now`, s since 1970, capped by `away_cap_hours`), the
/// keys as stored, the components, then the `Loaded` event. False, changing nothing, without
/// the save block, for an entity that is no joined player's, or for a player already loaded.
bool apply_player_save(world::World& world, ScriptId player, const std::optional<PlayerSave>& save,
                       std::optional<std::uint64_t> stamp, std::uint64_t now);

/// Loads a player who has no save; false when already loaded.
bool load_as_new_player(world::World& world, ScriptId player);

/// The save block's player-left hook: queues the final save of a loaded player (while its
/// entity still holds its components) and forgets the player.
void save_on_player_left(world::World& world, ScriptId player);

}  // namespace morva::blocks
