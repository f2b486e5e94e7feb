#pragma once
// The effects block's passing effects and levels as script functions: `play`, `beam`, `sound`,
// `music`, `shake`, `volume`, `stop` and `auto`. Bursts, beams, sounds and shakes go into the
// world's effect log (on a mirror world, for its local player); on the server `music` and
// `volume` write `Music` and `EffectLevels` components on a player or on the one holder for
// everyone, spawned on first use. Arguments arrive fitted to the declared types.

#include <optional>
#include <span>

#include "morva/morva-blocks/descriptor.h"

namespace morva::blocks {

BlockCallResult play_call(world::World& world, std::span<const Value> arguments);
BlockCallResult beam_call(world::World& world, std::span<const Value> arguments);
BlockCallResult sound_call(world::World& world, std::span<const Value> arguments);
BlockCallResult music_call(world::World& world, std::span<const Value> arguments);
BlockCallResult shake_call(world::World& world, std::span<const Value> arguments);
BlockCallResult volume_call(world::World& world, std::span<const Value> arguments);
BlockCallResult stop_call(world::World& world, std::span<const Value> arguments);
BlockCallResult auto_call(world::World& world, std::span<const Value> arguments);

/// The first entity, by ascending id, whose `EffectLevels` is the holder for everyone.
std::optional<ScriptId> levels_everyone_holder(const world::World& world);

/// The first entity, by ascending id, whose `Music` is the holder for everyone; none without
/// the kind.
std::optional<ScriptId> music_everyone_holder(const world::World& world);

}  // namespace morva::blocks
