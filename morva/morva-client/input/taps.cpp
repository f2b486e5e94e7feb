/*
 * Turns the view's screen taps and its running drag into world-space press events for the current
 * input. Both paths build a ray with `pointer_ray`, query the mirror world along it and hand the
 * result to `push_event`. `pointer_step` advances the drag first and then considers a play-view
 * tap, while `free_view_tap` covers taps made in free view. The drag lives in `cw.pointer.drag`
 * from frame to frame, and its `sent` value of 2 tells `pointer_step` that no drag is running.
 */
#include "morva/morva-client/input/taps.h"

#include <cmath>

#include "morva/morva-blocks/blocks/drag/reads/drag_reads.h"
#include "morva/morva-client/input/input_frame.h"
#include "morva/morva-client/session.h"
#include "morva/morva-world/kits/avatar.h"
#include "morva/morva-world/camera/requests.h"
#include "morva/morva-world/kits/kits.h"
#include "morva/morva-world/actions/press_layout.h"
#include "morva/morva-world/queries/queries.h"
#include "morva/morva-world/registry/registry.h"
#include "morva/morva-world/players/spectating.h"

namespace morva::client {

namespace {

using Ray = std::pair<schema::Vec3, schema::Vec3>;

constexpr float cast_reach = 1000.0f;  // m
// Least distance the target must move from the last sent point before an update with the same drop
// target goes out: an offset of (30, 40, 0) is exactly 50 and counts, (30, 30, 0) is about 42 and
// does not.
constexpr float moved_mm = 50.0f;

std::array<std::int32_t, 3> mm(schema::Vec3 p) {
    return {world::press_mm(p.x), world::press_mm(p.y), world::press_mm(p.z)};
}

schema::Vec3 along(const Ray& ray, float t) {
    return {ray.first.x + ray.second.x * t, ray.first.y + ray.second.y * t,
            ray.first.z + ray.second.z * t};
}

// The local player is excluded, so a ray passing through their own avatar reaches what lies behind
// it.
std::optional<world::RaycastHit> cast(const ClientWorld& cw, const Ray& ray) {
    world::QueryFilter filter;
    filter.exclude = {cw.local_player};
    filter.max_distance = cast_reach;
    return world::shape_cast(cw.world, world::RayQuery{}, ray.first, ray.second, filter);
}

// Gates play-view taps as well as drags, because `pointer_step` asks it before sending a tap.
bool drag_usable(const ClientWorld& cw, bool holds_placeable) {
    // The drag block's `play` setting, which a game without the block leaves off.
    return blocks::drag_in_play(cw.world) &&
           blocks::drags_in_play_view(cw.world, cw.local_player) && !holds_placeable;
}

// One frame of a running drag.
void drag_step(ClientWorld& cw, world::ControlInput& input, bool free_view, bool holds_placeable) {
    DragState& d = cw.pointer.drag;
    const world::World& world = cw.world;
    // A drag ends as cancelled when its entity is gone or no longer draggable, when the view
    // switches between play and free (`lifted` no longer matches), or when a placeable is held.
    // Setting the phase here lets the release path below send the cancel.
    if (!world::entity_exists(world, d.entity) || !blocks::draggable_kind(world, d.entity) ||
        (!free_view && !drag_usable(cw, holds_placeable)) || d.lifted != (free_view ? 0 : 1) ||
        holds_placeable) {
        d.phase = 2;
    }
    const auto ray = pointer_ray(cw.pointer.camera, d.pointer_x, d.pointer_y);
    const auto position = world::transform_of(world, d.entity);
    std::optional<std::array<std::int32_t, 3>> target, pointer;
    if (ray && position) {
        float t = d.distance;
        if (d.lifted) {
            pointer = mm(along(*ray, d.distance));
        } else {
            const schema::Vec3 to{position->position.x - ray->first.x,
                                  position->position.y - ray->first.y,
                                  position->position.z - ray->first.z};
            // The dot product gives the entity's depth along the ray, which needs a direction of
            // length 1. From (0, 10, 0) looking along (0, -1, 0), an entity at (3, 2, 0) gives t =
            // 8 and the ray point (0, 2, 0).
            t = to.x * ray->second.x + to.y * ray->second.y + to.z * ray->second.z;
            pointer = ray_point_mm(world, *ray, cw.local_player);
        }
        const schema::Vec3 p = along(*ray, t);
        target = mm({p.x + d.grab_offset.x, p.y + d.grab_offset.y, p.z + d.grab_offset.z});
    }
    const std::optional<world::ScriptId> drop =
        ray ? blocks::pick_drop_target(world, cw.local_player, d.entity, ray->first, ray->second)
            : std::nullopt;
    // Stops at the largest value, since wrapping to 0 would start the wait between updates again.
    if (d.frames < 4294967295u) ++d.frames;
    const bool points = target && pointer;
    if (d.phase == 255) {
        if (points) {
            bool changed = false;
            // Tag 2 makes the first update count as changed, so it skips both the distance test
            // and the wait. After that, gaining, losing or swapping the drop target counts.
            if (d.last_target_tag == 2) {
                changed = true;
            } else if (d.last_target_tag == 1) {
                changed = !drop || *drop != d.last_target;
            } else {
                changed = drop.has_value();
            }
            bool send = changed;
            const bool unsent = d.sent == 0;
            // Subtracting as doubles keeps far-apart int32 coordinates from overflowing.
            const double dx = double((*target)[0]) - d.last_point[0],
                         dy = double((*target)[1]) - d.last_point[1],
                         dz = double((*target)[2]) - d.last_point[2];
            if (unsent || std::sqrt(dx * dx + dy * dy + dz * dz) >= moved_mm) {
                // At 30 ticks a second this is 3 frames between updates; below 10 ticks it is 0
                // and there is no wait. A changed drop target never waits.
                const std::uint32_t every = std::max<std::uint32_t>(cw.world.tick_hz, 1) / 10;
                send = !(d.frames < every && !changed);
            }
            if (send) {
                push_event(cw, input, world::drag_press({drop, *target, d.entity, *pointer, 0}));
                d.sent = 1;
                d.last_point = *target;
                d.last_target_tag = drop ? 1 : 0;
                d.last_target = drop.value_or(0);
                d.frames = 0;
            }
        }
        // A held drag with no ray or entity position stays alive and sends nothing this frame.
        return;
    }
    if (d.phase != 2 && points) {
        // The release sends the current target whatever the distance or wait, so the last event
        // holds the final position.
        push_event(cw, input, world::drag_press({drop, *target, d.entity, *pointer, d.phase}));
    } else if (d.last_target_tag != 2) {
        // A cancel, or a release without usable points, is sent only if an update went out before;
        // otherwise the drag ends silently.
        push_event(cw, input,
                   world::drag_press({std::nullopt, std::nullopt, d.entity,
                                      pointer.value_or(std::array<std::int32_t, 3>{}), 2}));
    }
    d.sent = 2;
}

}  // namespace

std::optional<Ray> pointer_ray(const ViewCamera& camera, float x, float y) {
    if (camera.view.projection == 2) return std::nullopt;
    return world::screen_ray(camera.view, camera.viewport, x, y);
}

std::optional<std::array<std::int32_t, 3>> ray_point_mm(const world::World& world, Ray ray,
                                                        world::ScriptId entity) {
    auto t = world::transform_of(world, entity);
    if (!t) return std::nullopt;
    const schema::Vec3 to{t->position.x - ray.first.x, t->position.y - ray.first.y,
                          t->position.z - ray.first.z};
    return mm(along(ray, to.x * ray.second.x + to.y * ray.second.y + to.z * ray.second.z));
}

FreeView free_view_of(const world::World& world, world::ScriptId player) {
    const auto [mode, sub_mode] = world::camera_mode(world, player);
    const blocks::KitViewHook* hook = world::kit_view_hook(world, mode, sub_mode);
    if (!hook) return {};
    return {true, hook->active && hook->active(world, player)};
}

void free_view_tap(ClientWorld& cw, world::ControlInput& input, std::span<const Tap> taps) {
    if (taps.empty()) return;
    // Only the newest tap of the frame counts; earlier ones are dropped.
    const Tap& tap = taps.back();
    const auto ray = pointer_ray(cw.pointer.camera, tap.x, tap.y);
    if (!ray) return;
    const auto point = ray_point_mm(cw.world, *ray, cw.local_player);
    if (!point) return;
    world::TapPress press;
    press.point = *point;
    press.button = tap.button;
    if (auto hit = cast(cw, *ray)) {
        press.entity = hit->entity;
        press.normal = world::press_direction(hit->normal.x, hit->normal.y, hit->normal.z);
    } else {
        // With nothing hit, the tap is still sent, with a normal pointing back along the ray.
        press.normal = world::press_direction(-ray->second.x, -ray->second.y, -ray->second.z);
    }
    push_event(cw, input, world::tap_press(press));
}

void pointer_step(ClientWorld& cw, world::ControlInput& input, bool free_view,
                  bool holds_placeable) {
    if (cw.pointer.drag.sent != 2) drag_step(cw, input, free_view, holds_placeable);
    // The taps are taken out before the checks, so those made during a drag or while tapping is
    // not allowed are discarded instead of firing in a later frame.
    std::vector<Tap> taps = std::move(cw.pointer.play_taps);
    cw.pointer.play_taps.clear();
    // `sent` is read after the drag step, so a tap in the frame that ends a drag can still go out,
    // behind the drag's last event.
    if (free_view || taps.empty() || cw.pointer.drag.sent != 2 ||
        !drag_usable(cw, holds_placeable)) {
        return;
    }
    const Tap& tap = taps.back();
    const auto ray = pointer_ray(cw.pointer.camera, tap.x, tap.y);
    if (!ray) return;
    // A tap on something draggable sends no `Tap` event.
    if (blocks::pick_draggable(cw.world, cw.local_player, ray->first, ray->second)) return;
    auto hit = cast(cw, *ray);
    if (!hit) return;
    push_event(
        cw, input,
        world::tap_press({hit->entity, mm(hit->position),
                          world::press_direction(hit->normal.x, hit->normal.y, hit->normal.z),
                          tap.button}));
}

}  // namespace morva::client
