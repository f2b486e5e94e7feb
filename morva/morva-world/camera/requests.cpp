/*
 * Turns client scripts' camera requests into finite, range-limited values and appends them to the
 * world's queue under rising numbers. A request enters through `queue_camera_shot`, which picks
 * the `normalise` overload for its variant; that overload edits the request in place or refuses it
 * before the world is touched. `camera_follow` takes the same path and replaces the follow targets
 * only once the request is accepted. The two readers at the end leave the world unchanged and draw
 * on the mode overrides and the last drawn camera kept in the same state.
 */
#include "morva/morva-world/camera/requests.h"

#include <cmath>

#include "morva/morva-world/camera/camera.h"
#include "morva/morva-world/camera/mode.h"
#include "morva/morva-world/queries/world_ops.h"

namespace morva::world {

namespace {

namespace cr = camera_request;

base::Result<void> check_point(const Vec3& p) {
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
        return base::fail("expected a finite point");
    return {};
}

// Clamps `value` in place to 0..max; NaN fails.
base::Result<void> clamp_in(float& value, float max) {
    auto clamped = clamp_setting_number(value, max);
    if (!clamped) return base::fail(std::move(clamped.error()));
    value = *clamped;
    return {};
}

base::Result<void> fov_in(std::optional<float>& fov) {
    auto clamped = clamp_fov(fov);
    if (!clamped) return base::fail(std::move(clamped.error()));
    fov = *clamped;
    return {};
}

constexpr float max_glide = 30.0f;

base::Result<void> normalise(cr::Shake& r) {
    if (auto ok = clamp_in(r.intensity, 1.0f); !ok) return ok;
    return clamp_in(r.duration, 2.0f);
}

// The order of the checks decides which error a script sees: with both a bad look point and a NaN
// fov, the point is reported.
base::Result<void> normalise(cr::MoveTo& r) {
    if (auto ok = check_point(r.position); !ok) return ok;
    if (r.look_at) {
        if (auto ok = check_point(*r.look_at); !ok) return ok;
    }
    if (auto ok = fov_in(r.fov); !ok) return ok;
    return clamp_in(r.duration, max_glide);
}

base::Result<void> normalise(cr::LookAt& r) {
    if (auto ok = check_point(r.target); !ok) return ok;
    if (auto ok = fov_in(r.fov); !ok) return ok;
    return clamp_in(r.duration, max_glide);
}

base::Result<void> normalise(cr::Follow& r) {
    if (auto ok = check_point(r.offset); !ok) return ok;
    if (auto ok = check_point(r.look_offset); !ok) return ok;
    if (std::isnan(r.margin)) return base::fail("expected a number, got NaN");
    if (auto ok = clamp_in(r.lead, 2.0f); !ok) return ok;
    if (auto ok = clamp_in(r.smoothing, 1.0f); !ok) return ok;
    if (auto ok = fov_in(r.fov); !ok) return ok;
    if (auto ok = clamp_in(r.duration, max_glide); !ok) return ok;
    return clamp_in(r.margin, 0.4f);
}

base::Result<void> normalise(cr::ReturnToPlayer& r) { return clamp_in(r.duration, max_glide); }

}  // namespace

base::Result<std::uint32_t> queue_camera_shot(World& world, CameraRequest request) {
    // The visitor takes the variant's value by reference, so the clamped numbers are what gets
    // queued below. A refusal returns before the counter moves and uses up no number.
    auto checked = std::visit([](auto& r) { return normalise(r); }, request);
    if (!checked) return base::fail(std::move(checked.error()));
    CameraShots& camera = world.camera;
    // Wraps from the largest value to 1, because 0 means that nothing was queued yet.
    camera.sequence = camera.sequence == UINT32_MAX ? 1 : camera.sequence + 1;
    camera.queue.push_back({camera.sequence, std::move(request)});
    if (camera.queue.size() > camera_queue_limit) {
        // Drops from the front, oldest first: with 17 entries, the range from begin to end - 16 is
        // one entry. The numbers of the rest stay as they were.
        camera.queue.erase(camera.queue.begin(),
                           camera.queue.end() - static_cast<std::ptrdiff_t>(camera_queue_limit));
    }
    return camera.sequence;
}

base::Result<std::uint32_t> camera_follow(World& world, std::vector<ScriptId> targets,
                                          camera_request::Follow request) {
    // Comes before queueing, so a wrong count neither takes a number nor reaches the queue.
    if (targets.empty() || targets.size() > camera_follow_limit) {
        return base::fail("expected 1 to {} entities, got {}", camera_follow_limit, targets.size());
    }
    auto sequence = queue_camera_shot(world, request);
    if (!sequence) return sequence;
    world.camera.follow_targets = std::move(targets);
    return sequence;
}

std::pair<std::uint8_t, std::uint8_t> camera_mode(const World& world,
                                                  std::optional<ScriptId> player) {
    if (player) {
        // Mode and flag are taken together from one source; an override's mode is not mixed with
        // another source's flag.
        if (auto own = camera_mode_override(world, *player)) return {own->mode, own->flag};
    }
    if (world.camera.mode_override != 255) {
        return {world.camera.mode_override, world.camera.mode_flag};
    }
    const CameraSettings settings = camera_settings(world);
    return {static_cast<std::uint8_t>(settings.mode), settings.mode_flag ? 1 : 0};
}

std::optional<ScreenPoint> world_to_screen(const World& world, Vec3 point) {
    const auto& pose = world.camera.pose;
    if (!pose) return std::nullopt;
    return world_to_screen(pose->view, pose->viewport, point);
}

}  // namespace morva::world
