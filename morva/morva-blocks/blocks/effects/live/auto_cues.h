#pragma once
// The effects block's stock cues on other blocks' events, its end-of-step hook: shot and hit
// sounds with sparks in the weapon's colour (one per shooter, target and weapon a tick),
// explosions, pickups, crafting, doors, puzzles, building, level-ups, coins, knocks, ability
// casts acted out by kind, statuses put on, shields that absorb a hit, and the hurt stamp of a
// damaged figure, each read through its block's payload record. Nothing plays when the `auto`
// setting is off; with `sounds` off only the sounds are left out.

#include <cstdint>
#include <span>
#include <vector>

#include "morva/morva-blocks/descriptor.h"
#include "morva/morva-world/blocks/block_context.h"

namespace morva::blocks {

/// The cue each event of the world's blocks plays, by the block's position and the event's
/// among its events (0 for none); found once through the resolver, when the effects block's
/// context is built.
std::vector<std::vector<std::uint8_t>> auto_cue_codes(world::ContextResolver& r);

/// The hook: plays the cues of the tick's events in queue order, each found by its ids.
void play_auto_cues(world::World& world, std::span<const BlockEvent> events);

}  // namespace morva::blocks
