#pragma once
// What replication reads of the world: one entity's record of the replicated kinds, the full
// snapshot of every visible entity, and the parameters of the relevance radius a per-player
// update thins far entities with. A disabled entity (its folder switched off) does not exist
// for clients.

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <vector>

#include "morva/morva-schema/component_record.h"
#include "morva/morva-world/registry/engine_kinds.h"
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

/// A record written anew over an old one, kind by kind in ascending order: the old record's
/// nodes and value lists serve the new kinds (first those of the same kind), so that a record
/// refilled with the kinds it held allocates nothing but what larger values need. Nodes left
/// over go at `finish`.
class RecordRefill {
  public:
    explicit RecordRefill(ComponentRecord& record) : record_(record), at_(record.begin()) {}

    /// The value list of `kind`, above every kind asked before, to be written over: the old
    /// list of the kind when the record held it, else a reused or new one.
    schema::ValueList& at(KindIndex kind);

    /// Drops the old record's nodes that no kind took.
    void finish() { record_.erase(at_, record_.end()); }

  private:
    ComponentRecord& record_;
    ComponentRecord::iterator at_;
};

/// The in-place reader of each registry kind by index (`engine_value_reader`; null for a kind
/// without one).
std::vector<ValueReader> value_readers(const ComponentRegistry& registry);

/// The entity's values of `kind`: in place for a kind without operations, else written over
/// `spare` (by the kind's reader in `readers` when it has one, its storage reused); null
/// without the component.
const schema::ValueList* read_kind_values(const World& world, ScriptId id, KindIndex kind,
                                          std::span<const ValueReader> readers,
                                          schema::ValueList& spare);

/// The entity's record over `kinds` (ascending, without repeats) written over `record` as
/// `RecordRefill` does: each present kind's values, read as `read_kind_values` reads them. False,
/// and `record` untouched, when the id is not live or the entity carries `Disabled`.
bool write_entity_into(const World& world, ScriptId id, std::span<const KindIndex> kinds,
                       std::span<const ValueReader> readers, ComponentRecord& record,
                       schema::ValueList& spare);

/// Every live, enabled entity's record of the replicated kinds, ascending by id, at the
/// current world tick.
ReplicaSnapshot write_snapshot(const World& world);

/// The radius parameters for a viewer: none unless the radius (m) is finite and above 0 and a
/// kind named "Transform" is registered.
std::optional<RelevanceRadius> radius_filter_params(const World& world, ScriptId viewer,
                                                    float radius);

}  // namespace morva::world
