#include "morva/morva-blocks/blocks/respawn/checkpoint_entry.h"

#include "morva/morva-blocks/settings/config_reads.h"

namespace morva::blocks {

std::optional<CheckpointEntry> checkpoint_entry(const ValueList* checkpoint, ScriptId entity) {
    if (!checkpoint) return std::nullopt;
    const schema::Vec3 spawn = vec3_of(item_at(*checkpoint, 1));
    return CheckpointEntry{int_of(item_at(*checkpoint, 0)), entity, {spawn.x, spawn.y, spawn.z}};
}

}  // namespace morva::blocks
