#pragma once
// One session's world update: the delta that brings a client from every state it may hold
// (the tick it acknowledged and every later recorded tick, and while nothing is acknowledged
// the world as built) to the newest state of the log, or a full update when the oldest of
// those states has left the log. With a relevance radius or places the same merge runs over
// the views one player may see.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "dravo/dravo-net/snapshot.h"
#include "morva/morva-world/replica_view.h"

namespace morva::world {

// The update records are the wire's own, so that what the writers make is what the room
// encodes and what a client applies, with no copy in between.

/// One component sent whole: its kind and field values in field order.
using ComponentState = dravo::net::ComponentDto;
/// An entity sent whole, components ascending by kind.
using EntityState = dravo::net::EntityStateDto;
/// A component's current values, or none when the entity lost it.
using ComponentPatch = dravo::net::ComponentChangeDto;
/// The changed components of one entity (`changes`), ascending by kind, never empty.
using EntityPatch = dravo::net::EntityChangeDto;
/// What one session receives for one tick: `tick` (the log tick it brings the client to),
/// `full` (`spawned` is every entity the client is to have, the other lists empty), then
/// `spawned`, `changed` and `destroyed`, each ascending by id; an id is in at most one.
using WorldUpdate = dravo::net::WorldUpdateDto;

/// The record's components as states, ascending by kind, values copied.
std::vector<ComponentState> record_entries(const ComponentRecord& record);

/// The update of a session that acknowledged `acknowledged` (none: nothing yet) and was first
/// sent an update at `first` (none: never).
WorldUpdate write_session_update(const ReplicaLog& log, std::optional<std::uint32_t> acknowledged,
                                 std::optional<std::uint32_t> first);

/// The update of `write_session_update`, written once per tick for each pair of ticks asked
/// and shared by every session that asks the same (the room sends it to each without a copy).
std::shared_ptr<const WorldUpdate> shared_session_update(const ReplicaLog& log,
                                                         std::optional<std::uint32_t> acknowledged,
                                                         std::optional<std::uint32_t> first);

/// The full update through `current`: every entity it shows, whole.
WorldUpdate full_update(const ReplicaView& current);

/// The delta from every baseline to `current`; `only`, when given, lists the ids that can
/// differ (ascending), else every id of the views is examined.
WorldUpdate merge_entity_records(std::span<const ReplicaView* const> baselines,
                                 const ReplicaView& current,
                                 const std::optional<std::vector<ScriptId>>& only,
                                 const ReplicaLog& log);

/// The update of one player's session under a relevance radius and/or a place filter.
WorldUpdate write_session_update_filtered(const ReplicaLog& log,
                                          std::optional<std::uint32_t> acknowledged,
                                          std::optional<std::uint32_t> first,
                                          const std::optional<RelevanceRadius>& radius,
                                          const std::optional<PlaceFilter>& place);

/// `write_session_update_filtered` with a radius only.
WorldUpdate write_session_update_radius(const ReplicaLog& log,
                                        std::optional<std::uint32_t> acknowledged,
                                        std::optional<std::uint32_t> first,
                                        const RelevanceRadius& radius);

/// `write_session_update_filtered` with a place filter and, when it applies, a radius.
WorldUpdate write_session_update_place(const ReplicaLog& log,
                                       std::optional<std::uint32_t> acknowledged,
                                       std::optional<std::uint32_t> first,
                                       const std::optional<RelevanceRadius>& radius,
                                       const PlaceFilter& place);

}  // namespace morva::world
