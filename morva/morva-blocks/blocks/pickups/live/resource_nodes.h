#pragma once
// Resource nodes: Parts with a `ResourceNode` that players hit with the right item or weapon
// (or scripts hit) until they break. A broken node loses its `Part` (kept aside on the entity),
// drops its loot table or its item as pickups the breaker owns first, and comes back with the
// same `Part` after its respawn time. While a player aims at a node without its tool equipped,
// the node's press hint reads "Needs {tool}".

#include <expected>
#include <optional>
#include <string>

#include "morva/morva-world/world.h"

namespace morva::blocks {

/// One hit by the player: the hits left (0 once broken; a broken node takes no hit and queues
/// nothing), or "no ResourceNode component" / "entity {} has no ResourceNode".
std::expected<std::int64_t, std::string> hit_node(world::World& world, ScriptId node,
                                                  ScriptId player);

/// Brings a broken node back (its `Part` as it was, `taken` and `back_at` reset,
/// `NodeRespawned`); false for a whole node or an entity without one.
bool respawn_node(world::World& world, ScriptId node);

/// The `nodes` system: the tick's item uses and weapon hits on nodes (one per player and node,
/// with the node's tool), unless `node_hits` is off; then the nodes whose time has come back.
void update_nodes(world::World& world);

/// The press label while the player aims (within the inventory's `use_range`) at a whole node
/// that needs a tool the player has not equipped: "Needs {}" with the tool's display name.
std::optional<std::string> node_press_hint(const world::World& world, ScriptId player);

}  // namespace morva::blocks
