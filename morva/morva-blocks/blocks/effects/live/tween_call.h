#pragma once
// The effects block's `tween` function: stores a part's motion (from where it stands, to a
// position, a heading or a rotation, or along a path) in its `Tween` component, for the tweens
// system to pose from world time. Past the `max_tweens` limit a part that is not tweening yet
// gets false; a part that tweens may always be given a new tween.

#include <span>

#include "morva/morva-blocks/descriptor.h"

namespace morva::blocks {

/// `tween` (part, position, yaw, rotation, seconds, ease, mode, path) → bool.
BlockCallResult tween_call(world::World& world, std::span<const Value> arguments);

}  // namespace morva::blocks
