/*
 * Tests points and paths against a rotated box by moving them into the box's own axes, where the
 * box is centred on the origin and aligned with the axes. The public functions build that frame
 * once and reuse it for all points. A path is tested segment by segment and stops at the first
 * hit.
 */
#include "morva/morva-ball/box_tests.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "morva/morva-ball/ball_math.h"

namespace morva::ball {

namespace {

struct Frame {
    Quat inverse;
    Vec3 centre;
    std::array<float, 3> extents;
};

Frame frame_of(const TriggerShape& box, float margin) {
    const float grow = std::max(margin, 0.0f);
    // Negating x, y and z inverts only a unit quaternion, so the box's rotation must be
    // normalised.
    return {Quat{-box.rotation.x, -box.rotation.y, -box.rotation.z, box.rotation.w}, box.centre,
            {std::fabs(box.half.x) + grow, std::fabs(box.half.y) + grow,
             std::fabs(box.half.z) + grow}};
}

std::array<float, 3> local(const Frame& f, Vec3 p) {
    const Vec3 l = rotation::rotate_vector(f.inverse, p - f.centre);
    return {l.x, l.y, l.z};
}

bool inside(const Frame& f, Vec3 p) {
    const auto l = local(f, p);
    for (int k = 0; k < 3; ++k) {
        // Written as a negated test so that NaN counts as outside.
        if (!(std::fabs(l[k]) <= f.extents[k])) return false;
    }
    return true;
}

bool segment_hits(const Frame& f, Vec3 from, Vec3 to) {
    const auto a = local(f, from);
    const auto b = local(f, to);
    // Narrows the part of the segment inside all slabs: from -3 to 3 with extent 1 leaves 1/3 to
    // 2/3.
    float t_min = 0, t_max = 1;
    for (int k = 0; k < 3; ++k) {
        const float d = b[k] - a[k];
        const float e = f.extents[k];
        // Avoids dividing by almost zero; the start alone decides this axis.
        if (std::fabs(d) < 1e-9f) {
            if (std::fabs(a[k]) > e) return false;
            continue;
        }
        const float t1 = (-e - a[k]) / d;
        const float t2 = (e - a[k]) / d;
        t_min = std::max(t_min, std::min(t1, t2));
        t_max = std::min(t_max, std::max(t1, t2));
        if (t_max < t_min) return false;
    }
    return true;
}

}  // namespace

bool point_in_box(Vec3 point, float margin, const TriggerShape& box) {
    return inside(frame_of(box, margin), point);
}

bool path_hits_box(std::span<const Vec3> points, float margin, const TriggerShape& box) {
    if (points.empty()) return false;
    const Frame f = frame_of(box, margin);
    if (points.size() == 1) return inside(f, points[0]);
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        if (segment_hits(f, points[i], points[i + 1])) return true;
    }
    return false;
}

}  // namespace morva::ball
