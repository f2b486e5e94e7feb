#pragma once
// Spawning one NPC: the kit, base and world caps that may refuse it, the entity with all its
// components in one world edit, its character body, its weapon and the `Spawned` event; and the
// `Avatar` values of the outfit presets.

#include <cstdint>
#include <optional>
#include <string_view>

#include "morva/morva-blocks/blocks/npcs/live/npc_record.h"

namespace morva::blocks {

/// The fourteen `Avatar` values of an outfit preset; none for any other name (case matters).
std::optional<ValueList> npc_outfit_values(std::string_view outfit);

/// The speed scale of a kind's walk speed against the players' (`walk_speed`, 5 without one):
/// clamped to 0.25 to 4.
float npc_speed_scale(const world::World& world, double speed);

/// A new NPC of the profile with its feet at `point`, made by `spawner` and belonging to `wave`
/// (0: none); none when a cap or the world edit refuses it (silently).
std::optional<ScriptId> spawn_npc(world::World& world, const KindProfile& profile,
                                  schema::Vec3 point, std::optional<ScriptId> spawner,
                                  std::int64_t wave);

}  // namespace morva::blocks
