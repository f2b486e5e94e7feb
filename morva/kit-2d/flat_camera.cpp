/*
 * Turns the world's camera block and a followed point into an orthographic pose, and turns a
 * screen pixel back into a point on the play plane. A follow step eases the previous centre
 * towards the target, holds it in the bounds, stores it in FlatFollow and builds the pose from it.
 * The steps work on a centre of x and a vertical that flat_vertical defines, so side and top views
 * share the same arithmetic until the pose is written. The pixel scale comes from
 * flat_pixels_per_metre throughout, which keeps the bounds, the drawn size and the pixel grid in
 * agreement.
 */
#include "morva/kit-2d/flat_camera.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "lib/base/float_narrow.h"
#include "morva/morva-blocks/blocks/camera/camera_settings.h"
#include "morva/morva-world/blocks/block_context.h"
#include "morva/morva-world/characters/move_settings.h"

namespace morva::kit2d {

namespace {

using schema::Value;

// The camera block's `flat_view` variants.
constexpr std::uint16_t flat_view_auto = 0, flat_view_top = 2;

float half_height(const FlatCameraSettings& s, float height, bool snap) {
    return height / flat_pixels_per_metre(s, height, snap) / 2;
}

}  // namespace

// Without a camera context the block table's defaults apply. The art scale isn't read here: ppu
// keeps its struct default of 32 until a caller sets it.
FlatCameraSettings flat_camera_settings(const world::World& world) {
    const blocks::CameraContext* context = world::block_context<blocks::CameraContext>(world);
    static const blocks::CameraBlockSettings defaults = blocks::camera_settings_table().defaults();
    const blocks::CameraBlockSettings& v = context ? context->settings : defaults;
    FlatCameraSettings s;
    // An explicit variant wins over the world's view kind, which counts only for the auto variant.
    s.top = v.flat_view == flat_view_top ||
            (v.flat_view == flat_view_auto &&
             world::world_view(world) == dravo::package::ViewKind::two_d_top);
    s.zoom = v.zoom;
    // One number makes a square deadzone and two give width and height. With another count the
    // struct's 2 by 1.5 metres stay.
    if (v.deadzone.size() == 1) s.deadzone_width = s.deadzone_height = v.deadzone[0];
    if (v.deadzone.size() == 2) {
        s.deadzone_width = v.deadzone[0];
        s.deadzone_height = v.deadzone[1];
    }
    s.follow_smoothing = v.follow_smoothing;
    if (v.bounds.size() == 2) s.bounds = std::make_pair(v.bounds[0], v.bounds[1]);
    s.pixel_snap = v.pixel_snap;
    return s;
}

float flat_pixels_per_metre(const FlatCameraSettings& s, float height, bool snap) {
    // Both floors are 1, so an empty window or a zero zoom can't give a zero scale or a division
    // by zero.
    float p = std::max(height, 1.0f) / std::max(s.zoom, 1.0f);
    // At height 1080 and zoom 12 the plain scale is 90; 90 / 32 rounds to 3 screen pixels per art
    // pixel, giving 96 and a view 11.25 metres tall instead of 12. The inner floor of 1 matters
    // for small windows: at height 120 the ratio 10 / 32 would round to 0.
    if (snap && s.pixel_snap && s.ppu > 0) p = std::max(1.0f, std::round(p / s.ppu)) * s.ppu;
    return p;
}

std::pair<float, float> clamp_to_bounds(const FlatCameraSettings& s, std::pair<float, float> centre,
                                        float width, float height) {
    if (!s.bounds) return centre;
    // The snapped scale is the one flat_pose draws with, so the edges tested here are the visible
    // ones.
    const float hh = half_height(s, height, true);
    const float hw = width / std::max(height, 1.0f) * hh;
    auto clamp_axis = [](float c, float a, float b, float half) {
        // The corners may come in either order, and negating z for a top view swaps them as well.
        const float lo = std::min(a, b);
        const float hi = std::max(a, b);
        // A view wider than the level gets the middle, which also keeps std::clamp's low limit
        // from passing its high one. For a level from 0 to 10 and a half view of 6 those limits
        // would be 6 and 4; the answer is 5.
        if (2 * half > hi - lo) return (lo + hi) / 2;
        return std::clamp(c, lo + half, hi - half);
    };
    const auto& [a, b] = *s.bounds;
    return {clamp_axis(centre.first, a.x, b.x, hw),
            clamp_axis(centre.second, flat_vertical(s, a), flat_vertical(s, b), hh)};
}

world::CameraView flat_pose(const FlatCameraSettings& s, const FlatView& view,
                            std::pair<float, float> centre) {
    world::CameraView pose;
    pose.projection = 1;
    pose.ortho_half_height = half_height(s, view.height, true);
    if (s.top) {
        // The vertical is −z from above, so it is negated again to become a world position.
        pose.position = {centre.first, view.target.y + 100, -centre.second};
        pose.pitch = -std::numbers::pi_v<float> / 2;
    } else {
        pose.position = {centre.first, centre.second, view.target.z + 100};
    }
    pose.fov = view.fov_degrees * std::numbers::pi_v<float> / 180;
    return pose;
}

world::CameraView snap_to_pixels(const FlatCameraSettings& s, world::CameraView pose, float width,
                                 float height) {
    if (!s.pixel_snap) return pose;
    const float p = flat_pixels_per_metre(s, height, true);
    // With an odd pixel count the screen's centre falls in the middle of a pixel, not on an edge,
    // so the grid for the camera position shifts by half a pixel.
    const float a = static_cast<long>(std::round(width)) % 2 != 0 ? 0.5f : 0.0f;
    const float b = static_cast<long>(std::round(height)) % 2 != 0 ? 0.5f : 0.0f;
    pose.position.x = (std::round(pose.position.x * p - a) + a) / p;
    if (s.top) {
        // Rounding happens on the vertical, not on z itself, so the half-pixel shift has the same
        // sense as in the side view.
        pose.position.z = -(std::round(-pose.position.z * p - b) + b) / p;
    } else {
        pose.position.y = (std::round(pose.position.y * p - b) + b) / p;
    }
    return pose;
}

world::CameraView flat_follow_pose(FlatFollow& state, const FlatView& view, float seconds,
                                   bool cut) {
    const FlatCameraSettings& s = state.settings;
    const std::pair<float, float> target{view.target.x, flat_vertical(s, view.target)};
    std::pair<float, float> centre = target;
    // The follow state is used just when it is finite and less than 50 metres from the target;
    // otherwise the centre stays at the target, which also recovers from a NaN left in the state.
    if (!cut && state.centre && std::isfinite(state.centre->first) &&
        std::isfinite(state.centre->second) &&
        std::hypot(state.centre->first - target.first, state.centre->second - target.second) < 50) {
        // The exponential makes the lag depend on elapsed time and not on the frame count. At 0.08
        // seconds of smoothing, a 1/60 second frame covers about 19% of the way.
        const float r = s.follow_smoothing > 0 ? 1 - std::exp(-seconds / s.follow_smoothing) : 1;
        const float a = std::max(s.deadzone_width, 0.0f) / 2;
        const float b = std::max(s.deadzone_height, 0.0f) / 2;
        // This is the nearest centre that keeps the target in the deadzone. With width 2, target 5
        // and old centre 3 it is 4; an old centre of 4.5 is returned unchanged, so the camera
        // rests.
        const float cx = std::clamp(state.centre->first, target.first - a, target.first + a);
        const float cy = std::clamp(state.centre->second, target.second - b, target.second + b);
        centre = {cx * r + state.centre->first * (1 - r), cy * r + state.centre->second * (1 - r)};
    }
    centre = clamp_to_bounds(s, centre, view.width, view.height);
    // The clamped centre is stored, so the camera leaves a level edge without first working off a
    // distance it never showed.
    state.centre = centre;
    return flat_pose(s, view, centre);
}

std::optional<schema::Vec3> screen_to_plane(bool top, schema::Vec3 origin, schema::Vec3 direction) {
    const float across = top ? direction.y : direction.z;
    // A ray this close to parallel would divide by almost nothing and give a huge or infinite
    // point.
    if (std::abs(across) < 1e-6f) return std::nullopt;
    const float t = -(top ? origin.y : origin.z) / across;
    schema::Vec3 p{origin.x + direction.x * t, origin.y + direction.y * t,
                   origin.z + direction.z * t};
    // Rounding in the multiplication can leave a tiny remainder, so the plane's own coordinate is
    // set to exactly 0.
    if (top) p.y = 0;
    else p.z = 0;
    return p;
}

blocks::BlockCallResult screen_to_world_native(world::World& world, schema::ValueList args) {
    // A NaN or infinite argument counts as no number and ends in the error below, while a finite
    // double that overflows on narrowing gets false further down.
    auto coordinate = [](const Value* v) -> std::optional<float> {
        if (!v) return std::nullopt;
        if (const std::int64_t* i = v->as_int()) return static_cast<float>(*i);
        if (const double* f = v->as_float(); f && std::isfinite(*f)) return base::narrow_to_f32(*f);
        return std::nullopt;
    };
    auto x = coordinate(args.size() > 1 ? &args[1] : nullptr);
    auto y = coordinate(args.size() > 2 ? &args[2] : nullptr);
    if (args.size() < 3 || !x || !y) return std::unexpected(std::string("x and y must be numbers"));
    const schema::EntityRef* ref = args[0].as_entity();
    if (!ref || !ref->id) return std::unexpected(std::string("expected a player"));
    const auto& drawn = world.camera.pointer;
    // A pixel past the 32-bit range has no point under it.
    if (!world.local_player || *world.local_player != *ref->id || !drawn || !std::isfinite(*x) ||
        !std::isfinite(*y)) {
        return std::optional<Value>(Value::boolean(false));
    }
    auto [origin, direction] = world::screen_ray(drawn->view, drawn->viewport, *x, *y);
    // The plane has to match the view that was drawn, so top or side is decided by the same
    // settings function the camera update uses.
    auto point = screen_to_plane(flat_camera_settings(world).top, origin, direction);
    if (!point) return std::optional<Value>(Value::boolean(false));
    return std::optional<Value>(Value::vec3(*point));
}

}  // namespace morva::kit2d
