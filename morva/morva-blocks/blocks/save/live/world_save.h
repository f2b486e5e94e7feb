#pragma once
// The world save: the world keys and every entity marked `Saved` (joined players never), with
// all its components, taken from the live world and put back into a freshly built one.
//
// A restore maps each saved entity onto a live one: a saved entity with a scene name takes the
// next live `Saved` entity of that name in scene order (names repeat, so they pair one to one);
// one whose name the scene still has but no longer saves is reported and left alone; any other
// comes back as a new entity. Live `Saved` entities the save lacks are destroyed, and entity
// references inside saved values follow their entities to their new ids. When a saved entity
// could not be placed the restore is incomplete: from then on no world save is taken, so the
// stored one is never replaced by a partial world.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "morva/morva-blocks/blocks/save/live/save_store.h"
#include "morva/morva-blocks/host/save_format.h"

namespace morva::blocks {

using saves::WorldSave;

/// The world save (keys in key order, the first 2048 saved entities by ascending id, each
/// with its components in kind order). None without the save block, without a `Saved` kind, or
/// after an incomplete restore (then with a notice that the world save was not written).
/// Entities left out for want of room are named in a notice.
std::optional<WorldSave> snapshot_world_save(world::World& world);

/// Puts a world save into a world just built from its scene; gives the messages of what could
/// not be restored, in the order they arose.
std::vector<std::string> restore_world_save(world::World& world, const WorldSave& save);

/// The value with every entity inside it (lists at any depth included) renamed through the id
/// map; an id the map lacks becomes an entity without an id.
Value remap_saved_entities(const Value& value, const std::map<ScriptId, ScriptId>& ids);

}  // namespace morva::blocks
