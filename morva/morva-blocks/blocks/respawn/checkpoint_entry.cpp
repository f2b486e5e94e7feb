/*
 * Turns an entity's raw checkpoint values into a typed entry through the record reader, giving no
 * entry when there are no values.
 */
#include "morva/morva-blocks/blocks/respawn/checkpoint_entry.h"

#include "morva/morva-blocks/blocks/respawn/respawn_records.h"

namespace morva::blocks {

std::optional<CheckpointEntry> checkpoint_entry(const ValueList* checkpoint, ScriptId entity) {
    if (!checkpoint) return std::nullopt;
    const CheckpointRecord r = read_record<CheckpointRecord>(*checkpoint);
    return CheckpointEntry{r.order, entity, {r.spawn.x, r.spawn.y, r.spawn.z}};
}

}  // namespace morva::blocks
