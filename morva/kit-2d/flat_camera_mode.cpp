/*
 * Runs the flat camera frame by frame, choosing between following the player and a free view that
 * pans and zooms. flat_camera_update gathers the settings, the sprite's art scale and the free
 * camera value into a FlatCameraState, which flat_step then turns into a pose. Memory between
 * frames lives in a FlatKept inside the caller's std::any: the update writes the free view there,
 * and flat_step writes the follow centre through a pointer. The update therefore comes before the
 * step, and the box must stay alive and hold the same object until the step is done.
 */
#include "morva/kit-2d/flat_camera_mode.h"

#include <algorithm>
#include <cmath>

#include "dravo/dravo-package/sprite_animation.h"
#include "lib/base/float_narrow.h"
#include "morva/kit-2d/free_camera.h"
#include "morva/morva-blocks/blocks/sprites/sprite_records.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/scene/stock_resources.h"

namespace morva::kit2d {

namespace {

using Centre = std::pair<float, float>;

// Art pixels per metre of the entity's `Sprite`: its own ppu when above 0, else its stock
// sheet's; none without a sprite or either.
std::optional<float> sprite_ppu(const world::World& world, world::ScriptId entity) {
    auto kind = world.registry.known.sprite;
    if (!kind) return std::nullopt;
    const schema::ValueList* fields = world::component_values(world, entity, *kind);
    if (!fields) return std::nullopt;
    // Narrowing comes before the test because a positive double can become 0 or infinity as a
    // float, and such a value falls through to the stock sheet.
    const float narrowed =
        base::narrow_to_f32(blocks::field_of(*fields, &blocks::SpriteRecord::ppu));
    if (narrowed > 0 && std::isfinite(narrowed)) return narrowed;
    const std::string_view text = blocks::field_of(*fields, &blocks::SpriteRecord::image);
    auto ref = dravo::package::parse_stock_ref(text);
    if (!ref) return std::nullopt;
    for (const auto& sheet : world::scene::sprite_sheets(world)) {
        if (sheet.set == ref->first && sheet.name == ref->second) return sheet.ppu;
    }
    return std::nullopt;
}

// Screen pixels per metre at a zoom, before snapping.
float plain_pixels_per_metre(FlatCameraSettings s, float zoom, float height) {
    // The settings are taken by value, so trying another zoom leaves the caller's copy alone.
    s.zoom = zoom;
    return flat_pixels_per_metre(s, height, false);
}

// Both alternatives carry settings, and the explicit reference return type keeps the visitor from
// returning a copy that would dangle.
const FlatCameraSettings& settings_of(const FlatCameraState& state) {
    return std::visit([](const auto& s) -> const FlatCameraSettings& { return s.settings; },
                      state.state);
}

}  // namespace

const std::type_info& flat_camera_state_type() { return typeid(FlatKept); }

// The centre is clamped again for the view given here, so a step at another window size than the
// update saw still stays in the bounds.
world::CameraView flat_free_pose(const FlatFree& state, const FlatView& view) {
    return flat_pose(state.settings, view,
                     clamp_to_bounds(state.settings, state.centre, view.width, view.height));
}

world::CameraView flat_step(FlatCameraState& state, const FlatView& view, float seconds,
                            bool cut) {
    if (auto* follow = std::get_if<FlatFollow>(&state.state)) {
        world::CameraView pose = flat_follow_pose(*follow, view, seconds, cut);
        // The state is rebuilt by each update, so a centre not copied back would be lost and
        // smoothing would restart from an old one.
        if (state.kept) state.kept->follow_centre = follow->centre;
        return pose;
    }
    return flat_free_pose(std::get<FlatFree>(state.state), view);
}

// Neither the bounds nor the kept centre take part, so the pose lands exactly on the point and
// later following is unaffected.
world::CameraView flat_pose_at(const FlatCameraState& state, const FlatView& view,
                               schema::Vec3 point) {
    const FlatCameraSettings& s = settings_of(state);
    return flat_pose(s, view, Centre{point.x, flat_vertical(s, point)});
}

world::CameraView flat_snap(const world::CameraView& pose, const FlatCameraState& state,
                            const FlatView& view) {
    return snap_to_pixels(settings_of(state), pose, view.width, view.height);
}

FlatCameraState flat_camera_update(const world::World& world, const FlatInput& input,
                                   std::any& kept, const FlatView& view) {
    FlatCameraSettings s = flat_camera_settings(world);
    if (input.player) {
        if (auto ppu = sprite_ppu(world, *input.player)) s.ppu = *ppu;
    }
    // Bounds from the input replace the camera block's, and a bounded free camera's box replaces
    // both further down.
    if (input.bounds) s.bounds = input.bounds;
    if (!kept.has_value() || kept.type() != flat_camera_state_type()) kept = FlatKept{};
    FlatKept& k = *std::any_cast<FlatKept>(&kept);

    const FreeCameraValue f = input.player ? read_free_camera(world, *input.player)
                                           : FreeCameraValue{};
    if (f.state == FreeCameraValue::State::none) {
        // Forgetting the free view makes the next free camera start from its box or the target
        // instead of where the last one ended. The follow centre is left alone during a free view,
        // so following resumes from it, or jumps if it is now too far away.
        k.has_free_view = false;
        return FlatCameraState{FlatFollow{s, k.follow_centre}, &k};
    }

    const bool bounded = f.state == FreeCameraValue::State::bounded;
    const float zmin = f.zoom_min;
    // Raising the maximum to the minimum keeps the range valid for std::clamp.
    const float zmax = std::max(f.zoom_max, zmin);
    Centre centre;
    float zoom;
    if (k.has_free_view) {
        centre = k.free_centre;
        zoom = k.free_zoom;
    } else {
        // A first free frame starts in the middle of the box, or on the followed point when there
        // is no box.
        centre = bounded ? Centre{(f.min.x + f.max.x) / 2,
                                  s.top ? -(f.min.z + f.max.z) / 2 : (f.min.y + f.max.y) / 2}
                         : Centre{view.target.x, flat_vertical(s, view.target)};
        zoom = std::clamp(s.zoom, zmin, zmax);
    }
    // The view moves against the drag; screen y grows downwards.
    const float p = plain_pixels_per_metre(s, zoom, view.height);
    // At 90 pixels per metre, a drag of 45 pixels to the right moves the centre half a metre left.
    centre.first -= input.pan_x / p;
    centre.second += input.pan_y / p;
    const float u = input.zoom_factor;
    // isnormal turns away zero, NaN, infinities and subnormals, any of which would spoil the
    // division below.
    const bool zooming = std::isnormal(u) && u > 0 && u != 1;
    if (zooming) {
        // The zoom is metres of level shown, so a factor of 2 takes 12 metres down to 6, within
        // the range.
        const float next = std::clamp(zoom / u, zmin, zmax);
        const float q = plain_pixels_per_metre(s, next, view.height);
        // The level point under the pointer stays under it.
        const float ox = input.pointer_x - view.width / 2;
        const float oy = view.height / 2 - input.pointer_y;
        // The pointer's offset in metres shrinks as the scale grows, and the centre makes up the
        // difference. For a pointer 180 pixels right of the middle, going from 90 to 180 pixels
        // per metre changes 2 metres to 1, so the centre moves 1 metre right.
        centre.first += ox / p - ox / q;
        centre.second += oy / p - oy / q;
        zoom = next;
    }
    FlatCameraSettings fs = s;
    fs.zoom = zoom;
    if (bounded) fs.bounds = std::make_pair(f.min, f.max);
    // Snapping would make a moving view jump between whole-pixel scales and positions, so it is
    // off during a drag or zoom. That also makes the drawn scale the unsnapped one used in the
    // pointer arithmetic above.
    fs.pixel_snap = s.pixel_snap && input.pan_x == 0 && input.pan_y == 0 && !zooming;
    centre = clamp_to_bounds(fs, centre, view.width, view.height);
    // The clamped centre is what is kept, so dragging past an edge builds up no hidden distance to
    // drag back.
    k.free_centre = centre;
    k.free_zoom = zoom;
    k.has_free_view = true;
    return FlatCameraState{FlatFree{fs, centre}, nullptr};
}

// The options arrive as a copy and just some fields are overwritten; the rest pass through as the
// caller set them. The top view changes the words, the side view the second pair and next_to_last.
FlatViewOptions flat_camera_options(FlatViewOptions options, const world::World& world) {
    options.first = true;
    options.last = true;
    if (flat_camera_settings(world).top) {
        options.words[0] = 1;
        options.words[1] = 0;
    } else {
        options.pairs[1][0] = -1.2f;
        options.pairs[1][1] = 1.2f;
        options.next_to_last = true;
    }
    return options;
}

bool flat_camera_has_free(const world::World& world, world::ScriptId entity) {
    return read_free_camera(world, entity).state != FreeCameraValue::State::none;
}

const FlatCameraMode& flat_camera_mode() {
    static const FlatCameraMode mode{flat_camera_update, flat_camera_options,
                                     flat_camera_has_free};
    return mode;
}

}  // namespace morva::kit2d
