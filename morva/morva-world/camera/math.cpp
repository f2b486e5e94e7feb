/*
 * Converts between screen points and world rays, and drives the camera frame by frame. A frame
 * takes the rig's own view, lets a running shot replace it with a blend towards the shot's target,
 * then adds shake and hands the result out. Follow shots compute their target from state kept in
 * the rig, so frames must run in clock order for velocity and smoothing to mean anything.
 */
#include "morva/morva-world/camera/math.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "morva/morva-rotation/vec3_math.h"

namespace morva::world {

namespace {

constexpr float pi = 3.1415927f;
constexpr float two_pi = 6.2831855f;

float lerp(float a, float b, float e) { return a + (b - a) * e; }

// Returns `a` minus pi, brought into -pi to pi, so callers add pi to the angle they want wrapped.
// fmod keeps the sign of its input, hence the correction for negatives.
float wrap(float a) {
    float v = std::fmod(a, two_pi);
    if (v < 0.0f) v += two_pi;
    return v - pi;
}

float eased(Ease ease, float p) {
    switch (ease) {
        case Ease::ease_in:
            return p * p * p;
        case Ease::ease_out:
            return 1.0f - (1.0f - p) * (1.0f - p) * (1.0f - p);
        case Ease::ease_in_out: {
            // The two halves meet at 0.5: p = 0.25 gives 0.0625 and p = 0.75 gives 0.9375.
            if (p < 0.5f) return 4.0f * p * p * p;
            float q = 2.0f - 2.0f * p;
            return 1.0f - q * q * q / 2.0f;
        }
        default:
            return p;
    }
}

// Yaw and pitch of a look direction; `keep` when it has none.
void aim(Vec3 v, float& yaw, float& pitch) {
    // A zero length gives an infinite inverse and an infinite length gives 0; both leave the
    // caller's angles as they were.
    float inverse = 1.0f / length(v);
    if (!(std::isfinite(inverse) && inverse > 0.0f)) return;
    Vec3 u = v * inverse;
    pitch = std::asin(std::clamp(u.y, -1.0f, 1.0f));
    // Looking almost straight up or down leaves no horizontal direction to measure, so the old yaw
    // stays and the view does not spin.
    if (std::sqrt(u.x * u.x + u.z * u.z) >= 0.00001f) yaw = std::atan2(-u.x, -u.z);
}

}  // namespace

// Yaw 0 and pitch 0 look along -z with +x to the right; a positive yaw turns towards -x. `right`
// has no y part, so the camera never rolls. `aim` inverts the forward vector.
CameraBasis camera_basis(float yaw, float pitch) {
    float sy = std::sin(yaw), cy = std::cos(yaw), sp = std::sin(pitch), cp = std::cos(pitch);
    return {{-sy * cp, sp, -cy * cp}, {cy, 0.0f, -sy}, {sy * sp, cp, cy * sp}};
}

std::pair<Vec3, Vec3> screen_ray(const CameraView& view, Viewport viewport, float x, float y) {
    float w = std::max(viewport.width, 1.0f), h = std::max(viewport.height, 1.0f);
    // Maps pixels to -1..1 and flips y, since pixels count downwards: x = 800 on a screen 800 wide
    // gives 1.
    float nx = 2.0f * x / w - 1.0f, ny = 1.0f - 2.0f * y / h;
    CameraBasis b = camera_basis(view.yaw, view.pitch);
    if (view.projection == 1) {
        float hh = view.ortho_half_height;
        // Orthographic rays are parallel, so the screen point moves the origin and the direction
        // stays fixed.
        Vec3 origin = view.position + b.right * (nx * hh * w / h) + b.up * (ny * hh);
        return {origin, b.forward};
    }
    float t = std::tan(view.fov / 2.0f);
    Vec3 d = b.forward + b.right * (nx * t * w / h) + b.up * (ny * t);
    float inverse = 1.0f / length(d);
    if (!(std::isfinite(inverse) && inverse > 0.0f)) return {view.position, b.forward};
    return {view.position, d * inverse};
}

ScreenPoint world_to_screen(const CameraView& view, Viewport viewport, Vec3 point) {
    CameraBasis b = camera_basis(view.yaw, view.pitch);
    Vec3 d = point - view.position;
    float depth = dot(b.forward, d);
    float scale;
    if (view.projection == 1) {
        scale = std::max(view.ortho_half_height, 0.000001f);
    } else {
        // Avoids dividing by zero in the camera's plane. Depths behind the camera stay negative
        // and mirror the point, which is why `visible` also requires a positive depth.
        float along = std::fabs(depth) < 0.000001f ? 0.000001f : depth;
        scale = std::max(std::tan(view.fov / 2.0f), 0.000001f) * along;
    }
    float w = std::max(viewport.width, 1.0f), h = std::max(viewport.height, 1.0f);
    // `scale` is half the view's height at the point's depth. With a 90 degree fov and depth 10 it
    // is 10, so a point 5 m above the axis has ny = 0.5 and lands at y = 150 on a screen 600 high.
    float nx = dot(b.right, d) / (scale * w / h);
    float ny = dot(b.up, d) / scale;
    ScreenPoint p{(nx + 1.0f) * 0.5f * w, (1.0f - ny) * 0.5f * h, depth, false};
    p.visible = depth > 0.0f && p.x >= 0.0f && p.x <= w && p.y >= 0.0f && p.y <= h;
    return p;
}

CameraView blend_shot(const CameraShot& shot, const CameraView& base,
                      const std::optional<CameraView>& follow, std::uint64_t now) {
    float p = 1.0f;
    if (shot.duration != 0) {
        // The times are unsigned, so a clock still before the start must count as 0 rather than
        // wrap to a huge elapsed time.
        float elapsed = now > shot.start ? float(now - shot.start) : 0.0f;
        p = std::min(1.0f, elapsed / float(shot.duration));
        if (std::isnan(p)) p = 1.0f;
    }
    float e = eased(shot.ease, p);
    CameraView target;
    if (shot.kind == 0 || shot.kind == 1) {
        target = CameraView{shot.kind,
                            shot.target_ortho_half_height,
                            shot.target_position,
                            shot.target_yaw,
                            shot.target_pitch,
                            shot.fov_override.value_or(base.fov)};
    } else if (shot.kind == 2) {
        // With no follow view yet, the shot holds its starting view.
        target = follow.value_or(shot.from);
    } else {
        // The rig's own view is read anew each frame, so a return shot ends on where that view is
        // now, even if it moved meanwhile.
        target = base;
    }
    const CameraView& from = shot.from;
    CameraView out;
    out.projection = target.projection;
    // A half height is blended only between two orthographic views; otherwise the target's applies
    // from the first frame, as its projection does.
    out.ortho_half_height = from.projection == 1 && target.projection == 1
                                ? lerp(from.ortho_half_height, target.ortho_half_height, e)
                                : target.ortho_half_height;
    out.position = from.position + (target.position - from.position) * e;
    out.pitch = lerp(from.pitch, target.pitch, e);
    out.fov = lerp(from.fov, target.fov, e);
    // Takes the shorter way round: from yaw 3.0 to -3.0 the gap is about 0.28, not -6, and at e =
    // 1 the sum wraps back to -3.0.
    float gap = wrap(target.yaw - from.yaw + pi);
    out.yaw = wrap(gap * e + from.yaw + pi);
    return out;
}

std::optional<CameraView> follow_camera(FollowState& follow, const CameraShot& shot,
                                        Viewport viewport, float dt, float base_fov) {
    if (!follow.settings || shot.kind != 2) return std::nullopt;
    const FollowSettings& s = *follow.settings;
    float fov = shot.fov_override.value_or(base_fov);
    std::vector<FollowTarget> kept;
    for (const FollowTarget& t : follow.targets) {
        // An infinite position would ruin the bounding box. The order is kept, so `kept[0]` is the
        // first target with a finite position.
        if (finite(t.position)) kept.push_back(t);
    }
    auto last = [&]() -> std::optional<CameraView> {
        if (follow.last.projection == 2) return std::nullopt;
        return follow.last;
    };
    // Holds the last view and leaves the velocity and smoothing memory untouched until a target is
    // back.
    if (kept.empty()) return last();

    constexpr float inf = std::numeric_limits<float>::infinity();
    Vec3 lo{inf, inf, inf}, hi{-inf, -inf, -inf};
    for (const FollowTarget& t : kept) {
        float r = std::max(t.radius, 0.0f);
        lo = {std::min(lo.x, t.position.x - r), std::min(lo.y, t.position.y - r),
              std::min(lo.z, t.position.z - r)};
        hi = {std::max(hi.x, t.position.x + r), std::max(hi.y, t.position.y + r),
              std::max(hi.z, t.position.z + r)};
    }
    // Centre of the box around the targets, not the mean of their positions: x = 0 with radius 1
    // and x = 10 with radius 2 span -1 to 12, giving 5.5.
    Vec3 centre = (lo + hi) * 0.5f;
    if (follow.previous_centre && length(centre - *follow.previous_centre) > 10.0f) {
        // A jump of over 10 m in one frame counts as a teleport: the velocity is dropped and the
        // smoothing restarts, so the camera cuts instead of sweeping across.
        follow.centre_velocity = Vec3{};
        follow.smoothing_valid = false;
    } else if (follow.previous_centre && std::isfinite(dt) && dt > 0.0f) {
        // Exponential average with a 0.15 s time constant, independent of frame rate. From rest,
        // moving 0.3 m in 0.15 s (2 m/s) gives k of about 0.63 and a velocity of about 1.26 m/s.
        float k = 1.0f - std::exp(-dt / 0.15f);
        follow.centre_velocity =
            (centre - *follow.previous_centre) * (k / dt) + follow.centre_velocity * (1.0f - k);
    }
    follow.previous_centre = centre;

    rotation::Quat turn = s.relative ? rotation::Quat{0.0f, std::sin(kept[0].yaw / 2.0f), 0.0f,
                                                      std::cos(kept[0].yaw / 2.0f)}
                                     : rotation::Quat{};
    Vec3 camera = centre + rotation::rotate_vector(turn, s.offset);
    Vec3 look =
        centre + rotation::rotate_vector(turn, s.look_offset) + follow.centre_velocity * s.lead;

    if (s.fit) {
        Vec3 v = look - camera;
        float d0 = length(v);
        float inverse = 1.0f / d0;
        Vec3 f = std::isfinite(inverse) && inverse > 0.0f ? v * inverse : Vec3{0, 0, -1};
        float pitch = std::asin(std::clamp(f.y, -1.0f, 1.0f));
        float yaw = std::sqrt(f.x * f.x + f.z * f.z) < 0.00001f ? 0.0f : std::atan2(-f.x, -f.z);
        CameraBasis b = camera_basis(yaw, pitch);
        float w = std::max(viewport.width, 1.0f), h = std::max(viewport.height, 1.0f);
        // The margin is held to 0..0.4, so at least a fifth of the half angle's tangent remains
        // and the divisions below stay finite.
        float tan_y = std::max(std::tan(fov / 2.0f), 0.001f) *
                      (1.0f - 2.0f * std::min(0.4f, std::max(0.0f, s.margin)));
        float tan_x = std::max(w / h, 0.001f) * tan_y;
        float need = -inf;
        for (const FollowTarget& t : kept) {
            float r = std::max(t.radius, 0.0f);
            Vec3 d = t.position - look;
            // Distance from the look point at which this target fits. For one 3 m to the right
            // with radius 1 and tan_x = 0.5 the depth must be 8; if it lies 2 m nearer the camera
            // than the look point, the distance is 10. The first term keeps the camera half a
            // metre off its surface.
            float n = std::max({r + 0.5f, (std::fabs(dot(b.right, d)) + r) / tan_x,
                                (std::fabs(dot(b.up, d)) + r) / tan_y}) -
                      dot(f, d);
            // std::max could drop a NaN depending on argument order, so it is carried explicitly
            // and the fit is then skipped.
            need = std::isnan(n) || std::isnan(need) ? std::nanf("") : std::max(need, n);
        }
        // Fitting only pulls back; it never brings the camera nearer than the offsets put it.
        float distance = std::isnan(need) ? d0 : std::max(d0, need);
        camera = look - f * distance;
    }

    float now[6] = {camera.x, camera.y, camera.z, look.x, look.y, look.z};
    if (follow.smoothing_valid && std::isfinite(dt) && dt > 0.0f && s.smoothing > 0.0f) {
        // Closed form of a critically damped spring, which stays stable for long frames. With
        // smoothing 0.2, dt 0.1 and a resting value 1 m off, omega is 10, step is 1 and about 0.74
        // m remains.
        float omega = 2.0f / s.smoothing;
        float k = std::exp(-omega * dt);
        for (int i = 0; i < 6; ++i) {
            float a = follow.values[i], r = follow.rates[i], x = now[i];
            float step = (omega * (a - x) + r) * dt;
            follow.values[i] = x + (a - x + step) * k;
            follow.rates[i] = (r - omega * step) * k;
        }
    } else if (!(follow.smoothing_valid && dt == 0.0f)) {
        // Snaps on the first frame, after a teleport or with rigid settings. A repeated frame with
        // dt 0 and valid memory skips this and keeps the smoothed values.
        for (int i = 0; i < 6; ++i) {
            follow.values[i] = now[i];
            follow.rates[i] = 0.0f;
        }
    }
    follow.smoothing_valid = true;
    camera = {follow.values[0], follow.values[1], follow.values[2]};
    look = {follow.values[3], follow.values[4], follow.values[5]};

    CameraView out;
    out.projection = 0;
    out.position = camera;
    out.fov = fov;
    // Seeds the angles that `aim` keeps when the smoothed camera and look point coincide.
    out.yaw = follow.last.projection == 2 ? 0.0f : follow.last.yaw;
    out.pitch = follow.last.projection == 2 ? 0.0f : follow.last.pitch;
    aim(look - camera, out.yaw, out.pitch);
    follow.last = out;
    return out;
}

void camera_frame(CameraRig& rig, const CameraFrameContext& context,
                  const CameraRigCallbacks& callbacks) {
    // The infinite first step fails the isfinite checks in `follow_camera`, so nothing is
    // integrated over it. Later steps are capped at 0.1 s, so a stall does not cause a leap.
    float dt = std::numeric_limits<float>::infinity();
    if (rig.last_frame) {
        float elapsed = context.now > *rig.last_frame ? float(context.now - *rig.last_frame) : 0.0f;
        dt = std::min(elapsed / 1000.0f, 0.1f);
    }
    rig.last_frame = context.now;
    bool first = !rig.started;
    // Runs even while a shot is held, because the shot needs this view's fov and, for a return,
    // its position.
    CameraView view = callbacks.own_view ? callbacks.own_view(context, dt, first) : CameraView{};
    rig.started = true;
    if (rig.shot) {
        const CameraShot& shot = *rig.shot;
        bool over = shot.duration == 0 ||
                    (context.now >= shot.start && context.now - shot.start >= shot.duration);
        // Only a finished return ends the shot; other kinds stay held after their transition.
        if (shot.kind == 3 && over) {
            rig.shot.reset();
        } else {
            auto followed = follow_camera(rig.follow, shot, context.viewport, dt, view.fov);
            CameraView blended = blend_shot(shot, view, followed, context.now);
            view = callbacks.take_shot ? callbacks.take_shot(blended) : blended;
        }
    }
    // Stored before the shake, so the offsets never enter the remembered view.
    rig.last_view = view;
    if (rig.shake.active) {
        float elapsed = context.now > rig.shake.start ? float(context.now - rig.shake.start) : 0.0f;
        // Fades linearly: strength 0.5 at 250 of 1000 ms gives 0.375. The clock decides alone, so
        // a shake that is held or switched off still runs out.
        float k = std::max(0.0f, 1.0f - elapsed / float(rig.shake.duration)) * rig.shake.strength;
        if (!(k > 0.0f)) {
            rig.shake.active = false;
        } else if (context.shake_on && !context.shake_held) {
            // Each axis averages two sines of different frequencies, so the offset stays within
            // 0.12 m times k.
            float s = elapsed / 1000.0f;
            view.position.x +=
                (std::sin(31.0f * s + 0.3f) + std::sin(47.3f * s + 0.5100001f)) * 0.5f * 0.12f * k;
            view.position.y +=
                (std::sin(37.1f * s + 1.9f) + std::sin(53.9f * s + 3.23f)) * 0.5f * 0.12f * k;
            view.position.z +=
                (std::sin(29.3f * s + 4.1f) + std::sin(43.7f * s + 6.97f)) * 0.5f * 0.12f * k;
        }
    }
    if (callbacks.output) callbacks.output(view);
}

}  // namespace morva::world
