/*
 * Sweeps the vehicle's cylinders along the wanted move; at a wall it stops them, turns the
 * velocity back and spends the rest of the move along the wall. Bodies already touched at the
 * start are left out of the sweeps, so that the vehicle can leave them. To balance that, a last
 * check compares the straight path from start to end with the start's graded contacts and shortens
 * the move if it goes deeper. The start contacts must therefore be gathered before the sweeps, and
 * the check must follow them.
 */
#include "morva/morva-blocks/blocks/vehicles/live/driving/slide.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "morva/morva-blocks/blocks/vehicles/live/driving/commit.h"
#include "morva/morva-rotation/rotation.h"
#include "morva/morva-rotation/vec3_math.h"
#include "morva/morva-world/queries/world_ops.h"

namespace morva::world::vehicle {

namespace {

// The gap kept from walls (m). It is used twice per contact: the move stops this far short, then
// is pushed out this far again.
constexpr float skin = 0.02f;
constexpr float reflection = 1.2f;
constexpr int max_passes = 4;
constexpr int max_slides = 2;
constexpr float least_move = 0.00001f;
constexpr int bisections = 5;

// The horizontal part of v made unit; none when it has no length.
std::optional<Vec3> flat_unit(Vec3 v) {
    // Written as a negated comparison so that a NaN length is refused too.
    const float len = std::hypot(v.x, v.z);
    if (!(len > 0.0f) || !std::isfinite(len)) return std::nullopt;
    return Vec3{v.x / len, 0.0f, v.z / len};
}

// Inserts in place to keep the set ascending and free of repeats, as the searches and subset tests
// expect.
void add_to(TouchedSet& set, BodyHandle body) {
    auto at = std::lower_bound(set.begin(), set.end(), body);
    if (at == set.end() || *at != body) set.insert(at, body);
}

}  // namespace

// The sample spacing is half the footprint's full radius, so neighbouring samples overlap.
bool path_clear(const ProbeWorld& probe, const BodyFit& fit, Vec3 start, Vec3 end, float heading,
                float fraction, const TouchedSet& reference,
                const std::vector<TouchedSet>& earlier) {
    const Quat turn = rotation::heading_rotation(heading);
    return vehicle_path_clear(
        Pose{start, turn}, Pose{end, turn}, fraction, 0.475f * fit.half_width, [&](const Pose& at) {
            return turn_allowed(probe, fit, at.position, heading, reference, earlier);
        });
}

SlideResult slide_vehicle(const ProbeWorld& probe, const BodyFit& fit, Vec3 position, float heading,
                          float dx, float dz, Vec3 velocity) {
    const World& world = probe.world();
    SlideResult out;
    out.position = position;
    out.velocity = velocity;
    if (!finite(position) || !finite(velocity) || !std::isfinite(dx) || !std::isfinite(dz) ||
        !std::isfinite(heading)) {
        out.velocity = Vec3{};
        return out;
    }
    if (!world.physics) {
        out.position = {position.x + dx, position.y, position.z + dz};
        return out;
    }
    // The inset of 0.05 m keeps a vehicle merely grazing a wall from having that wall ignored.
    TouchedSet ignore = footprint_touches(probe, fit, position, heading, 0.05f);
    // Held where the probe world keeps it: nothing asks the probe world for a footprint again
    // until the sweeps below are done.
    const Footprint& footprint = probe.footprint(fit, heading, 0.0f);
    const physics::BodyPredicate& obstacle = probe.blocking();
    Vec3 pos = position;
    Vec3 d{dx, 0.0f, dz};
    int passes = 0, slides = 0;
    const float slack = 0.9f * footprint.shape.half_height;
    // A move still unfinished after two slides or four passes is dropped, which bounds the work in
    // a tight corner.
    while (passes < max_passes && std::sqrt(dot(d, d)) >= least_move && slides < max_slides) {
        const float len = std::sqrt(dot(d, d));
        const Vec3 dir = d * (1.0f / len);
        const auto accept = [&](BodyHandle b) { return !touched(ignore, b) && probe.blocks(b); };
        std::optional<physics::RayHit> best;
        Vec3 best_centre;
        for (const Vec3& offset : footprint.centres) {
            const Vec3 centre = pos + offset;
            // Casting one skin beyond the move also finds a wall that the move would end right
            // next to.
            auto hit = world.physics->cast_shape(footprint.shape, centre, dir, len + skin, accept);
            if (hit && (!best || hit->distance < best->distance)) {
                best = hit;
                best_centre = centre;
            }
        }
        if (!best) {
            pos = pos + d;
            break;
        }
        ++passes;
        Vec3 n;
        // A body overlapped only by the outer rim, and so absent from the ignored set, can arrive
        // here; the cast gives no usable normal for it.
        if (best->distance <= 0.0f) {
            // Started inside: find the face that opposes the motion with short rays.
            const Vec3 origin{
                best_centre.x,
                std::clamp(best->point.y, best_centre.y - slack, best_centre.y + slack),
                best_centre.z};
            const Vec3 toward =
                flat_unit({best->point.x - best_centre.x, 0.0f, best->point.z - best_centre.z})
                    .value_or(dir);
            const Vec3 rays[5] = {toward, dir, dir * -1.0f, {-dir.z, 0, dir.x}, {dir.z, 0, -dir.x}};
            std::optional<physics::RayHit> face;
            for (const Vec3& r : rays) {
                auto h =
                    world.physics->cast_ray_filtered(origin, r, fit.half_width + 0.3f, obstacle);
                if (h && h->distance > 0.0f && (!face || h->distance < face->distance)) face = h;
            }
            std::optional<Vec3> normal = face ? flat_unit(face->normal) : std::nullopt;
            if (!normal || dot(*normal, dir) >= 0.0f) {
                // Without a face against the motion the vehicle is taken to be leaving the body.
                // Ignoring it spends a pass but no slide, and also puts it under the final guard.
                add_to(ignore, best->body);
                continue;
            }
            n = *normal;
        } else {
            // A normal with no horizontal part falls back to straight against the motion, so the
            // vehicle stops there.
            n = flat_unit(best->normal).value_or(dir * -1.0f);
        }
        const float t = std::clamp(best->distance - skin, 0.0f, len);
        const float vn = dot(n, velocity);
        if (vn < 0.0f) {
            if (!(out.hit && out.impact >= -vn)) {
                out.body = best->body;
                out.impact = -vn;
            }
            // Head-on at 10 m/s, vn is −10 and 12 m/s is added along the normal, leaving 2 m/s
            // away from the wall.
            velocity = velocity + n * (-reflection * vn);
            out.hit = true;
        }
        ++slides;
        // With 1 m of free space and a 3 m head-on move, t is 0.98 and the push takes back 0.02,
        // so the vehicle rests 0.04 m from the wall.
        pos = pos + n * skin + dir * t;
        d = d + dir * -t;
        // Removes just the into-wall part of what is left; motion along or away from the wall is
        // kept.
        const float dn = std::min(dot(d, n), 0.0f);
        d = d + n * -dn;
    }
    // Guard: a vehicle that started inside something may not end deeper inside it.
    if (!ignore.empty()) {
        const auto earlier = footprint_contacts(probe, fit, position, heading, ignore, 0.0f);
        if (!path_clear(probe, fit, position, pos, heading, 1.0f, ignore, earlier)) {
            // Five halvings narrow the fraction to 1/32 of the move. The low end has either passed
            // the check or is still 0, which means no move and no horizontal speed.
            float lo = 0.0f, hi = 1.0f;
            for (int i = 0; i < bisections; ++i) {
                const float mid = (lo + hi) / 2.0f;
                if (path_clear(probe, fit, position, pos, heading, mid, ignore, earlier)) {
                    lo = mid;
                } else {
                    hi = mid;
                }
            }
            const Vec3 moved{pos.x - position.x, pos.y - position.y, pos.z - position.z};
            pos = position + moved * lo;
            velocity.x *= lo;
            velocity.z *= lo;
        }
    }
    pos.y = position.y;
    out.position = pos;
    out.velocity = velocity;
    return out;
}

}  // namespace morva::world::vehicle
