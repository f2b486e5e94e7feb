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

#include "morva/morva-world/replica/buffers.h"
#include "morva/morva-world/replica/view.h"

namespace morva::world {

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

/// `full_update` written by `out` (not finished).
void full_update_into(UpdateWriter& out, const ReplicaView& current);

/// The delta from every baseline to `current`; `only`, when given, lists the ids that can
/// differ (ascending), else every id of the views is examined.
WorldUpdate merge_entity_records(std::span<const ReplicaView* const> baselines,
                                 const ReplicaView& current,
                                 const std::optional<std::vector<ScriptId>>& only,
                                 const ReplicaLog& log);

/// `merge_entity_records` written by `out` (not finished).
void merge_entity_records_into(UpdateWriter& out, std::span<const ReplicaView* const> baselines,
                               const ReplicaView& current,
                               const std::optional<std::vector<ScriptId>>& only,
                               const ReplicaLog& log);

/// Storage the merge of one update reuses from entity to entity.
struct MergeScratch {
    std::vector<const ComponentRecord*> kept;
    std::vector<KindIndex> recorded;
    std::vector<KindIndex> kinds;
};

/// The kinds to send for an entity whose current record `cur` differs from the records in
/// `scratch.kept` (records of states the client may hold, none of them `cur`): ascending,
/// possibly empty, in `scratch.kinds`. `versions` is the id's version list (null: none).
const std::vector<KindIndex>& kinds_to_send(const std::vector<EntityVersion>* versions,
                                            const ComponentRecord& cur, MergeScratch& scratch);

/// One entity of the merge: `cur` is its current record and `then` its records in the states
/// the client may hold (null: absent there). Appends it to `spawned` when a state lacks it, to
/// `changed` with the kinds in which some state differs, or nothing. `versions` is the id's
/// version list in the log (null: none).
void merge_entity(ScriptId id, const ComponentRecord& cur,
                  std::span<const ComponentRecord* const> then,
                  const std::vector<EntityVersion>* versions, UpdateWriter& out,
                  MergeScratch& scratch);

/// The update of one player's session under a relevance radius and/or a place filter.
WorldUpdate write_session_update_filtered(const ReplicaLog& log,
                                          std::optional<std::uint32_t> acknowledged,
                                          std::optional<std::uint32_t> first,
                                          const std::optional<RelevanceRadius>& radius,
                                          const std::optional<PlaceFilter>& place);

/// `write_session_update_filtered` as a shared update, written over a buffer of the log's pool
/// (the room sends it and drops it, and the buffer serves a later session).
std::shared_ptr<const WorldUpdate> shared_session_update_filtered(
    const ReplicaLog& log, std::optional<std::uint32_t> acknowledged,
    std::optional<std::uint32_t> first, const std::optional<RelevanceRadius>& radius,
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
