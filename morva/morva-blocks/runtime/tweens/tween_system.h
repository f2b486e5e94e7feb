#pragma once
// The effects block's moving parts: the "tweens" system poses every tweening part from world
// time each tick before physics (so kinematic parts carry what stands on them) and ends
// finished one-way tweens with `TweenDone`; the replica hook gives the same poses at any time,
// so a client's mirror world moves the parts near its player as the server will.

#include <vector>

#include "morva/morva-blocks/descriptor.h"


namespace morva::blocks {

/// Poses every part that holds a `Tween` at world time, in ascending id order, and removes
/// finished `once` tweens with a `TweenDone` event. Nothing on a mirror world.
void tween_system(world::World& world);

/// Every part holding a `Tween` and a `Transform`, in ascending id order, posed at `time` (s).
std::vector<PartPose> tween_poses_at(const world::World& world, double time);

}  // namespace morva::blocks
