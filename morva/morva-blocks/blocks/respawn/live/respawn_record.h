#pragma once
// A player's `Respawn` as the respawn block reads and writes it, the checkpoints of the world,
// the block's sets of held players and script spectators, and the room its systems work in.

#include <cstdint>
#include <optional>
#include <set>
#include <vector>

#include "morva/morva-blocks/blocks/respawn/checkpoint_entry.h"
#include "morva/morva-blocks/blocks/respawn/reads/respawn_context.h"
#include "morva/morva-blocks/blocks/respawn/respawn_records.h"
#include "morva/morva-world/blocks/block_context.h"
#include "morva/morva-world/scene/part_occupants.h"
#include "morva/morva-world/world.h"

namespace morva::blocks {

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

/// The player's `Respawn`; none without the kind or the component.
std::optional<RespawnRecord> respawn_of(const world::World& world, ScriptId player);

/// Writes the five fields when they differ from the stored ones.
void write_respawn(world::World& world, ScriptId player, const RespawnRecord& record);

/// Every checkpoint by order, then entity id.
std::vector<CheckpointEntry> checkpoint_entries(const world::World& world);
/// The same into `out`.
void checkpoint_entries_into(const world::World& world, std::vector<CheckpointEntry>& out);

/// The respawn systems' room, kept in the world so that a tick allocates nothing once it has
/// grown to the game's players and checkpoints.
struct RespawnScratch {
    std::vector<ScriptId> players;
    std::vector<ScriptId> candidates;
    std::vector<CheckpointEntry> checkpoints;
    std::vector<ScriptId> parts;
    /// Who touches each checkpoint part, and the room that reading works in.
    std::vector<std::vector<ScriptId>> touchers;
    world::scene::PartOccupantsRoom occupants_room;
};

/// The world's respawn scratch, made on first use.
RespawnScratch& respawn_scratch(world::World& world);

}  // namespace morva::blocks
