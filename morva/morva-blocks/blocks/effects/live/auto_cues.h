#pragma once
// The effects block's stock cues on other blocks' events, its end-of-step hook: shot and hit
// sounds with sparks in the weapon's colour (one per shooter, target and weapon a tick),
// explosions, pickups, crafting, doors, puzzles, building, level-ups, coins, knocks, ability
// casts acted out by kind, statuses put on, shields that absorb a hit, and the hurt stamp of a
// damaged figure. Nothing plays when the `auto` setting is off; with `sounds`
// off only the sounds are left out.

#include <cstdint>
#include <span>
#include <vector>

#include "morva/morva-blocks/descriptor.h"

namespace morva::blocks {

/// What grouping answers for one event of a tick.
enum class CueGroup : std::uint8_t { skip, first, first_with_headshot };

/// Whether the event at `index` is the first of its group (same block, event and payload values
/// at `positions`) among the tick's events, and with `headshots` whether any member was a
/// headshot (its fifth value true).
CueGroup first_of_group(std::span<const BlockEvent> events, std::size_t index,
                        std::span<const std::size_t> positions, bool headshots);

/// The cue each event of the blocks plays, by the block's position and the event's among its
/// events (0 for none); found once, when the effects block's context is built.
std::vector<std::vector<std::uint8_t>> auto_cue_codes(std::span<const BlockConfig> blocks);

/// The hook: plays the cues of the tick's events in queue order, each found by its ids.
void play_auto_cues(world::World& world, std::span<const BlockEvent> events);

}  // namespace morva::blocks
