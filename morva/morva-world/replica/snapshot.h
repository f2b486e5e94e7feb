#pragma once
// What replication reads of the world: one entity's record of the replicated kinds, the full
// snapshot of every visible entity, and the parameters of the relevance radius a per-player
// update thins far entities with. A disabled entity (its folder switched off) does not exist
// for clients.

#include <cstdint>
#include <map>
#include <optional>
#include <span>

#include "morva/morva-schema/component_record.h"
#include "morva/morva-world/world.h"

namespace morva::world {

using schema::ComponentRecord;

/// The replicated state of the whole world: every live, enabled entity's record (possibly
/// empty) by script id, and the world tick it was written at.
struct ReplicaSnapshot {
    std::map<ScriptId, ComponentRecord> entities;
    std::uint32_t tick = 0;
};

/// The relevance radius of one viewer: beyond `radius` entities are refreshed once every
/// `refresh` ticks.
struct RelevanceRadius {
    /// Script id of the viewing player's character.
    ScriptId viewer = 0;
    /// Metres, positive and finite.
    float radius = 0;
    /// Ticks between two refreshes of a far entity (`snapshot_interval`).
    std::uint32_t refresh = 1;
    /// Kind index of "Transform" (its first field is the position).
    KindIndex transform_kind = 0;
};

/// The entity's record over `kinds` (each present kind's values, ascending by kind); none when
/// the id is not live or the entity carries `Disabled`.
std::optional<ComponentRecord> write_entity(const World& world, ScriptId id,
                                            std::span<const KindIndex> kinds);

/// Every live, enabled entity's record of the replicated kinds, ascending by id, at the
/// current world tick.
ReplicaSnapshot write_snapshot(const World& world);

/// The radius parameters for a viewer: none unless the radius (m) is finite and above 0 and a
/// kind named "Transform" is registered.
std::optional<RelevanceRadius> radius_filter_params(const World& world, ScriptId viewer,
                                                    float radius);

}  // namespace morva::world
