#pragma once
// Talking to friendly NPCs: which NPC a player faces up close (within 4 m and about 25.8° of
// the view, in clear sight, the nearest and then the lower id), which NPCs talk to a player, the
// "Talk to {}" prompt of the press routing, and the `talk` system that turns a routed press into
// the `Talk` event.

#include <optional>
#include <string>

#include "morva/morva-world/world.h"

namespace morva::blocks {

/// Whether the NPC talks to the player: alive, no target, idle or guarding, and of no team or
/// the player's.
bool npc_would_talk(const world::World& world, ScriptId player, ScriptId npc);

/// The NPC the player faces and may talk to.
std::optional<ScriptId> talk_target(const world::World& world, ScriptId player);

/// The press routing's talk handler: "Talk to {}" with the NPC's shown name, or no claim.
std::optional<std::string> talk_prompt(const world::World& world, ScriptId player);

/// The `talk` system.
void run_talk(world::World& world);

}  // namespace morva::blocks
