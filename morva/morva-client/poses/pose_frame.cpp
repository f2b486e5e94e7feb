/*
 * Works out what to draw at a host time, reading the interpolation state without changing it.
 * build_pose_frame turns the time into a fractional render tick, brackets that tick between
 * recorded snapshots and adds the frame's other clocks and its tweened parts. sample_snapshot then
 * reads one entity's pose out of the bracket. The bracket points into the pose history, so it
 * holds only while those snapshots are kept.
 */
#include "morva/morva-client/poses/pose_frame.h"

#include <algorithm>
#include <cmath>

#include "morva/morva-client/session.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/players/spectating.h"

namespace morva::client {

namespace {

schema::Quat quat_of(const schema::Quat& q) {
    return rotation::rotation_from_quaternion(q.x, q.y, q.z, q.w).value_or(schema::Quat{});
}

}  // namespace

SnapshotBracket snapshot_bracket(const std::deque<PoseSnapshot>& history, double f) {
    SnapshotBracket b;
    if (history.empty()) return b;
    b.history = &history;
    // Walks back from the newest snapshot to the latest one at or before f.
    for (std::size_t i = history.size(); i-- > 0;) {
        if (static_cast<double>(history[i].tick) <= f) {
            b.from = &history[i];
            b.newer_first = i + 1;
            // Blends across at most 3 ticks. With snapshots 100 and 102, f = 100.5 gives alpha
            // 0.25; with 100 and 104 there is no `to`, and the poses hold at 100 until f reaches
            // 104.
            if (i + 1 < history.size() && history[i + 1].tick - history[i].tick <= 3) {
                b.to = &history[i + 1];
                b.alpha = static_cast<float>((f - b.from->tick) /
                                             static_cast<double>(b.to->tick - b.from->tick));
            }
            return b;
        }
    }
    // f lies before the whole history: the oldest snapshot is held, with nothing to blend towards.
    b.from = &history.front();
    b.newer_first = 0;
    return b;
}

std::optional<Pose> sample_snapshot(const SnapshotBracket& b, world::ScriptId id) {
    if (!b.from) return std::nullopt;
    if (const PoseSample* s = find_pose_sample(b.from->samples, id)) {
        if (b.to) {
            const PoseSample* n = find_pose_sample(b.to->samples, id);
            // A newly placed or jumped entity stays at its old pose until the render tick reaches
            // the next snapshot, instead of sliding across the distance.
            if (n && n->gen == s->gen && !n->snap) {
                const float a = b.alpha;
                return Pose{rotation::rotation_slerp(s->rotation, n->rotation, a),
                            {s->position.x * (1 - a) + n->position.x * a,
                             s->position.y * (1 - a) + n->position.y * a,
                             s->position.z * (1 - a) + n->position.z * a}};
            }
        }
        return Pose{s->rotation, s->position};
    }
    if (!b.history) return std::nullopt;
    // The entity is not in the snapshot being shown, so it appears at the first later pose
    // recorded for it rather than staying absent until the render tick gets there.
    for (std::size_t i = b.newer_first; i < b.history->size(); ++i) {
        if (const PoseSample* s = find_pose_sample((*b.history)[i].samples, id)) {
            return Pose{s->rotation, s->position};
        }
    }
    return std::nullopt;
}

std::optional<double> predicted_clock(const ClientWorld& cw, std::uint64_t now_ms) {
    if (!cw.local_entity || !cw.acked_seq || *cw.acked_seq == 0 || !cw.step_blend.active) {
        return std::nullopt;
    }
    // Counts from the newest input, or from one before the acknowledged input when the history is
    // empty. Example: seq 50, progress 0.5, no offset and 20 ticks a second give (0.5 + 48) / 20 =
    // 2.425 s.
    const double e = cw.input_history.empty() ? static_cast<double>(*cw.acked_seq) - 1
                                              : static_cast<double>(cw.input_history.back().seq);
    const double w = static_cast<double>(faded(cw.tick_offset, now_ms));
    const double h = step_progress(cw.step_blend, now_ms);
    return (h + (e - 2) + w) / std::max<std::uint32_t>(1, cw.world.tick_hz);
}

std::optional<Pose> transform_pose(const world::World& world, world::ScriptId id) {
    auto t = world::transform_of(world, id);
    if (!t) return std::nullopt;
    return Pose{quat_of(t->rotation), t->position};
}

std::vector<TweenPose> tween_parts(const world::World& world) {
    std::vector<TweenPose> out;
    out.reserve(4);
    auto tween = world.registry.known.tween;
    auto part = world.registry.known.part;
    auto transform = world.registry.known.transform;
    if (!tween || !part || !transform) return out;
    const world::KindIndex kinds[] = {*tween, *part, *transform};
    for (world::ScriptId id : world::query_ids(world, kinds)) {
        auto p = world::get_component(world, id, *part);
        if (!p || p->size() < 2 || !(*p)[1].as_vec3()) continue;
        // Parts whose sixth value is false are left out; a missing or non-boolean value keeps the
        // part in.
        if (p->size() >= 6) {
            if (const bool* collide = (*p)[5].as_bool(); collide && !*collide) continue;
        }
        const schema::Vec3 size = *(*p)[1].as_vec3();
        auto tw = blocks::tween_of(world, id);
        if (!tw) continue;
        auto t = world::get_component(world, id, *transform);
        if (!t) continue;
        TweenPose pose;
        if (!t->empty() && (*t)[0].as_vec3()) pose.position = *(*t)[0].as_vec3();
        if (t->size() >= 3 && (*t)[2].as_rotation()) {
            pose.rotation = quat_of(*(*t)[2].as_rotation());
        } else if (t->size() >= 2 && ((*t)[1].as_float() || (*t)[1].as_int())) {
            // Older-style number in place of a rotation is read as a heading about the y axis: 1.0
            // rad gives y = sin 0.5, about 0.479, and w = cos 0.5, about 0.878.
            const double yaw =
                (*t)[1].as_float() ? *(*t)[1].as_float() : static_cast<double>(*(*t)[1].as_int());
            pose.rotation = {0, std::sin(static_cast<float>(yaw) / 2), 0,
                             std::cos(static_cast<float>(yaw) / 2)};
        }
        pose.tween = std::move(*tw);
        pose.id = id;
        pose.half = {size.x * 0.5f, size.y * 0.5f, size.z * 0.5f};
        out.push_back(std::move(pose));
    }
    return out;
}

PoseFrame build_pose_frame(const ClientWorld& cw, std::uint64_t now, std::uint32_t tick_hz) {
    const RenderClock& c = cw.interp.clock;
    PoseFrame frame;
    frame.now_ms = now;
    frame.rate = std::max<double>(1, tick_hz);
    const double m = 1000.0 / frame.rate;
    const double t = static_cast<double>(now);
    // Estimated server tick, 0 before the first snapshot. At 20 ticks a second, offset 1000 ms and
    // time 6000 ms give 100, so f starts at 97.
    const double g = c.valid ? std::max(0.0, (t - c.offset_ms) / m) : 0.0;
    double f = g - 3;
    if (c.playback) {
        const double since =
            now > c.playback->since_ms ? static_cast<double>(now - c.playback->since_ms) : 0.0;
        const double o = c.playback->tick + since / m * c.playback->rate;
        // Playback can hold the view back but not push it ahead of 3 ticks behind; a NaN is
        // ignored.
        if (!std::isnan(o)) f = std::min(f, o);
    }
    if (c.steady >= 3) {
        const double l = c.valid ? static_cast<double>(c.newest_tick) : 0.0;
        double floor = std::max(l - 1.5, c.playback ? c.playback->tick : 0.0);
        if (c.playback && std::isnan(c.playback->tick)) floor = l - 1.5;
        // The same squeeze as in update_render_clock. With newest tick 100, no playback and no
        // jump, f = 99 becomes 98.5 + 0.5 * 0.3 = 98.65, and the newest tick is the upper limit.
        if (floor < f) {
            const double k = c.jump ? 1.5 / c.jump->size_ticks : 0.3;
            f = floor + (f - floor) * k;
            if (!std::isnan(l)) f = std::min(f, l);
        }
    }
    frame.render_tick = f;
    frame.bracket = snapshot_bracket(cw.interp.pose_history, f);
    double s = f;
    if (const PoseSnapshot* from = frame.bracket.from) {
        // The tick the poses really show, which can differ from f. If f is 103 and the last
        // snapshot is 100, s is 100, so snapshot_seconds stands still together with the held
        // poses.
        s = from->tick;
        if (const PoseSnapshot* to = frame.bracket.to) {
            s = from->tick + static_cast<double>(to->tick - from->tick) * frame.bracket.alpha;
        }
    }
    frame.server_seconds = g / frame.rate;
    // Tweens follow the local player's predicted time when there is one, and the estimated server
    // time otherwise.
    frame.tween_clock = predicted_clock(cw, now).value_or(frame.server_seconds);
    frame.snapshot_seconds = (s - 2) / frame.rate;
    frame.tween_parts = tween_parts(cw.world);
    return frame;
}

}  // namespace morva::client
