#pragma once
// A player's `Respawn` as the respawn block reads and writes it, the checkpoints of the world,
// and the block's sets of held players and script spectators.

#include <cstdint>
#include <optional>
#include <set>
#include <vector>

#include "morva/morva-blocks/blocks/respawn/checkpoint_entry.h"
#include "morva/morva-blocks/runtime/contexts/respawn_context.h"
#include "morva/morva-world/blocks/block_context.h"
#include "morva/morva-world/world.h"

namespace morva::blocks {

struct RespawnRecord {
    std::int64_t checkpoint = 0;
    std::optional<ScriptId> spectating;
    double protected_until = 0;
    std::optional<ScriptId> killer;
    std::int64_t reached = 0;
    bool operator==(const RespawnRecord&) const = default;
};

/// The players this block holds dead.
struct RespawnHolds {
    std::set<ScriptId> ids;
};
/// The players who spectate because a script gave them a target.
struct ScriptSpectators {
    std::set<ScriptId> ids;
};
/// The players whose return this block has already followed up (protection once per return).
struct ReturnsHandled {
    std::set<ScriptId> ids;
};

/// The settings of the world's respawn block (the defaults when the game does not use it).
RespawnSettings read_respawn_settings(const world::World& world);

/// The player's `Respawn`; none without the kind or the component.
std::optional<RespawnRecord> respawn_of(const world::World& world, ScriptId player);

/// Writes the five fields when they differ from the stored ones.
void write_respawn(world::World& world, ScriptId player, const RespawnRecord& record);

/// Every checkpoint by order, then entity id.
std::vector<CheckpointEntry> checkpoint_entries(const world::World& world);

}  // namespace morva::blocks
