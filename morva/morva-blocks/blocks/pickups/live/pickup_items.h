#pragma once
// Pickups: items lying in the world as entities with a `Pickup`, taken by players who walk up
// to them. A pickup in reach flies at 8 m/s toward the nearest player who may take it (its
// owner alone until `free_at`; never a visitor or a spectator; never through a wall) and is
// taken within 1.5 m; a player standing at a pickup with no room for it gets a `Full` notice at
// most every 2 s. Each take and each notice is the player's next `PickupFeed` entry.
//
// Every pass walks the pickups in ascending id order, which is also their age order: a spawn
// past `max_pickups` removes the lowest ids first.

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <vector>

#include "morva/morva-blocks/blocks/pickups/pickup_records.h"
#include "morva/morva-world/world.h"

namespace morva::blocks {

/// The entity's pickup; none without the kind or the component.
std::optional<PickupRecord> read_pickup(const world::World& world, ScriptId pickup);

/// The ids of every entity holding a `Pickup`, ascending.
std::vector<ScriptId> pickup_ids(const world::World& world);

/// Puts a new pickup at the position (m), removing the oldest first when the world holds
/// `max_pickups`; gives its id, or "the pickups block isn't loaded", the spawn's refusal or
/// "the pickup didn't spawn". The owner is kept only when it is a joined player, but any given
/// owner starts the owner window.
std::expected<ScriptId, std::string> spawn_pickup(world::World& world, std::string item,
                                                  std::int64_t count, schema::Vec3 position,
                                                  std::optional<ScriptId> owner);

/// The player takes the pickup (whole, or what fits, leaving the rest): false without a
/// pickup, for a visitor, a spectator, another player inside the owner window, a player that is
/// not joined, or when nothing fit. Writes the feed and queues `PickedUp`.
bool collect_pickup(world::World& world, ScriptId pickup, ScriptId player);

/// Writes the player's next feed entry (seq one more than the last, 1 for the first).
void note_pickup_feed(world::World& world, ScriptId player, std::string item, std::int64_t count,
                      bool full);

/// The player's latest feed entry; none without the kind or an entry.
std::optional<PickupFeedEntry> pickup_feed_of(const world::World& world, ScriptId player);

/// The `pickups` system: expiry, then (with `auto`) the pull, takes and `Full` notices.
void collect_pickups(world::World& world);

}  // namespace morva::blocks
