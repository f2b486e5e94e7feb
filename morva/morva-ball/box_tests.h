#pragma once
// Whether a ball's centre is in a box grown by a margin, and whether the path a ball took
// through a tick touched one (so a ball crossing a thin box within a tick is still seen).

#include <span>

#include "morva/morva-ball/ball_types.h"

namespace morva::ball {

/// A box: centre, rotation and half extents (absolute values used).
struct TriggerShape {
    Vec3 centre;
    Quat rotation;
    Vec3 half;
};

/// Whether the point lies in the box grown on every axis by `margin` (below 0: 0).
bool point_in_box(Vec3 point, float margin, const TriggerShape& box);

/// Whether a segment between consecutive points meets the grown box; one point: whether it
/// lies in it; none: false.
bool path_hits_box(std::span<const Vec3> points, float margin, const TriggerShape& box);

}  // namespace morva::ball
