/*
 * Turns each applied snapshot into what the view needs to draw between ticks. interpolate_frame
 * runs the steps in a fixed order: it stops on a tick that is not newer, moves the render clock,
 * joins the local player once its entity exists, and records the poses before wheels, feedback and
 * reconciliation. record_poses compares the new samples with the last stored snapshot, so ticks
 * have to rise. Samples stay sorted by id, which the lookups rely on.
 */
#include "morva/morva-client/poses/interp.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "morva/morva-blocks/blocks/balls/reads/balls_context.h"
#include "morva/morva-client/feedback.h"
#include "morva/morva-client/prediction/prediction.h"
#include "morva/morva-client/session.h"
#include "morva/morva-rotation/vec3_math.h"
#include "morva/morva-world/command/command.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/players/spectating.h"
#include "morva/morva-world/registry/engine_components.h"

namespace morva::client {

namespace {

// Host times are unsigned, so a `then` later than `now` counts as no time passed instead of
// wrapping to a huge number.
double since(std::uint64_t now, std::uint64_t then) {
    return now > then ? static_cast<double>(now - then) : 0.0;
}

// Exact comparison: the smallest change makes the poses differ, and q and -q count as different
// although they are the same turn.
bool same_pose(const PoseSample& a, const PoseSample& b) {
    return a.position == b.position && a.rotation.x == b.rotation.x &&
           a.rotation.y == b.rotation.y && a.rotation.z == b.rotation.z &&
           a.rotation.w == b.rotation.w;
}

PoseSample* find_sample(std::vector<PoseSample>& samples, world::ScriptId id) {
    return const_cast<PoseSample*>(find_pose_sample(samples, id));
}

std::vector<world::ScriptId> holders(const world::World& world,
                                     std::optional<world::KindIndex> kind) {
    if (!kind) return {};
    const world::KindIndex kinds[] = {*kind};
    return world::query_ids(world, kinds);
}

// Spreads a far entity's rare pose updates over the ticks until the next one. Example with gap 1
// and an interval of 4: the old sample is at x 0 and the server's at 8, so the samples run 2, 4, 6
// and then 8, with 3, 2 and 1 ticks remaining in between. The caller must have checked that the
// relevance radius and the local server position are set, as both are dereferenced here.
void spread_far_entities(ClientWorld& cw, const PoseSnapshot& prev, std::uint32_t tick,
                         std::vector<PoseSample>& samples) {
    InterpState& s = cw.interp;
    const std::uint32_t gap = tick - prev.tick;
    // snapshot_bracket does not blend across more than 3 ticks either, so a blend begun earlier is
    // dropped.
    if (gap > 3) {
        s.far_blend.clear();
        return;
    }
    std::erase_if(s.far_blend,
                  [&](const auto& e) { return find_sample(samples, e.first) == nullptr; });
    const float r = *cw.relevance_radius;
    const schema::Vec3 viewer = *mirror_state(cw.world).local_server_position;
    auto& prev_samples = const_cast<std::vector<PoseSample>&>(prev.samples);
    const world::KnownKinds& known = cw.world.registry.known;
    for (const std::optional<world::KindIndex> kind : {known.vehicle, known.player}) {
        for (world::ScriptId id : holders(cw.world, kind)) {
            const PoseSample* p = find_sample(prev_samples, id);
            PoseSample* n = find_sample(samples, id);
            if (!p || !n) continue;
            auto e = s.far_blend.find(id);
            std::uint32_t hold = 0;
            // Inside the radius no new blend begins; one already under way runs out its remaining
            // ticks towards the newest pose.
            if (distance_squared(n->position, viewer) <= r * r) {
                if (e == s.far_blend.end()) continue;
                hold = e->second.remaining;
            } else if (e != s.far_blend.end() && e->second.position == n->position &&
                       e->second.rotation.x == n->rotation.x &&
                       e->second.rotation.y == n->rotation.y &&
                       e->second.rotation.z == n->rotation.z &&
                       e->second.rotation.w == n->rotation.w) {
                // The server's pose is the one already being approached, so the countdown goes on.
                // A new pose restarts it with the full interval below.
                hold = e->second.remaining;
            } else {
                hold = world::snapshot_interval(cw.world);
            }
            // The server's pose stays as it is when the blend ends within this gap, when the
            // entity was placed anew, when nothing moved, or when it moved more than 10 m (100
            // squared).
            if (hold <= gap || p->gen != n->gen || same_pose(*p, *n) ||
                distance_squared(n->position, p->position) > 100.0f) {
                if (e != s.far_blend.end()) s.far_blend.erase(e);
                continue;
            }
            // Must come before the sample is overwritten: the entry keeps the server's pose, and
            // storing the blended one would make the next identical server pose look new and
            // restart the countdown.
            s.far_blend[id] = FarBlend{n->rotation, n->position, n->yaw, hold - gap};
            const float f = static_cast<float>(gap) / static_cast<float>(hold);
            n->rotation = rotation::rotation_slerp(p->rotation, n->rotation, f);
            n->position = {p->position.x * (1 - f) + n->position.x * f,
                           p->position.y * (1 - f) + n->position.y * f,
                           p->position.z * (1 - f) + n->position.z * f};
        }
    }
}

}  // namespace

const PoseSample* find_pose_sample(const std::vector<PoseSample>& samples, world::ScriptId id) {
    if (samples.empty()) return nullptr;
    const world::ScriptId first = samples.front().id;
    if (id >= first) {
        // Fast path for ids without holes. With ids 5, 6, 7, 9, id 7 is found at 7 - 5 = 2, while
        // id 9 points at 4, past the end, and falls through to the search.
        const std::uint64_t at = std::uint64_t{id} - first;
        if (at < samples.size() && samples[at].id == id) return &samples[at];
    }
    auto it = std::lower_bound(samples.begin(), samples.end(), id,
                               [](const PoseSample& s, world::ScriptId v) { return s.id < v; });
    return it != samples.end() && it->id == id ? &*it : nullptr;
}

void update_render_clock(RenderClock& c, std::uint32_t tick_hz, std::uint32_t tick,
                         std::uint64_t now) {
    const double m = 1000.0 / std::max<std::uint32_t>(tick_hz, 1);
    const double t = static_cast<double>(now);
    // Host time at which tick 0 would have arrived: at 20 ticks a second (m = 50), tick 100
    // arriving at 6000 ms gives 1000.
    double off = t - m * tick;
    const double d = off - c.offset_ms;
    const std::uint32_t g = tick - c.newest_tick;
    // Absorbs a change of up to 250 ms, or a delay of up to 500 ms when at most 3 ticks passed.
    // Anything else, the first snapshot included, takes the raw offset and starts the clock
    // afresh.
    if (c.valid && (std::abs(d) <= 250 || (g <= 3 && d >= 250 && d <= 500))) {
        // Moves a tenth of the way, at most 2 ms per snapshot: a stored 990 and a measured 1000
        // give 991.
        off = c.offset_ms + std::clamp(0.1 * d, -2.0, 2.0);
        const double target = (t - off) / m - 3;
        // Works out the tick the view shows right now, from the state before this snapshot and by
        // the same steps as build_pose_frame. The two must stay alike, or the picture would jump
        // whenever a snapshot arrives.
        double cand = std::max((t - c.offset_ms) / m, 0.0) - 3;
        if (c.playback) {
            const double a =
                c.playback->tick + since(now, c.playback->since_ms) / m * c.playback->rate;
            if (!std::isnan(a)) cand = std::min(cand, a);
        }
        if (c.steady >= 3) {
            double floor = c.newest_tick - 1.5;
            if (c.playback) {
                floor = std::isnan(c.playback->tick) ? c.newest_tick - 1.5
                                                     : std::max(floor, c.playback->tick);
            } else {
                floor = std::max(floor, 0.0);
            }
            if (cand > floor) {
                // Squeezes what lies beyond the floor so that the view slows down near the newest
                // tick. A recorded jump is larger than 5 ticks, so its factor is below 0.3: a jump
                // of 6 gives 0.25.
                const double k = c.jump ? 1.5 / c.jump->size_ticks : 0.3;
                cand = std::min(floor + (cand - floor) * k, double(c.newest_tick));
            }
        }
        const double r = std::min(cand, double(c.newest_tick));
        // How far (ms) the shown tick is behind the wanted one; positive means the view has to
        // catch up.
        const double lag = (target - r) * m;
        bool ramp = false;
        if (g >= 4) {
            c.steady = 0;
            c.jump.reset();
        } else {
            // Saturates instead of wrapping, since a wrap would read as a fresh break.
            c.steady = c.steady > std::numeric_limits<std::uint32_t>::max() - g
                           ? std::numeric_limits<std::uint32_t>::max()
                           : c.steady + g;
            if (c.steady == 0) {
                c.jump.reset();
            } else if (const double big = d / m; big > 5) {
                if (!c.jump || c.jump->at_ms != now) c.jump = RenderClock::Jump{big, now};
                ramp = true;
            } else if (c.jump) {
                if (since(now, c.jump->at_ms) <= 2000) {
                    ramp = true;
                } else {
                    c.jump.reset();
                }
            }
        }
        const double base = lag <= 3 * m ? 1.12 : 1.3;
        double rate = base;
        if (ramp) {
            // After a jump the rate starts at 0.7 and gains 0.3 for each tick of time: 1.0 after
            // one tick, and the base rate caps it by the second.
            const double ramped = since(now, c.jump->at_ms) / m * 0.3 + 0.7;
            rate = std::isnan(ramped) ? base : std::min(base, ramped);
        }
        // Catch-up playback covers a lag of up to 500 ms. Without it the view follows the plain
        // clock, 3 ticks behind.
        if (g < 4 && lag > 0 && lag <= 500) {
            c.playback = RenderClock::Playback{now, r, rate};
        } else {
            c.playback.reset();
        }
    } else {
        c.playback.reset();
        c.steady = 0;
        c.jump.reset();
    }
    // Stored last, because everything above compares against the previous snapshot's values.
    c.valid = true;
    c.newest_tick = tick;
    c.offset_ms = off;
}

std::vector<PoseSample> pose_samples(const world::World& world,
                                     std::optional<world::ScriptId> skipped) {
    std::vector<PoseSample> out;
    for (const auto& [id, entity] : world.script_ids) {
        if (skipped == id || (world.mirror && is_client_local(id))) continue;
        auto transform = world::transform_of(world, id);
        if (!transform) continue;
        const schema::Quat q = transform->rotation;
        const schema::Quat rotation =
            rotation::rotation_from_quaternion(q.x, q.y, q.z, q.w).value_or(schema::Quat{});
        out.push_back(
            PoseSample{rotation, transform->position, rotation::rotation_yaw(q), id, 0, false});
    }
    return out;
}

void record_poses(ClientWorld& cw, std::uint32_t tick) {
    std::deque<PoseSnapshot>& history = cw.interp.pose_history;
    // Also guarantees a gap of at least 1 tick for the limits and blends below.
    if (!history.empty() && tick <= history.back().tick) return;
    if (history.size() >= pose_history_limit) history.pop_front();
    std::vector<PoseSample> samples = pose_samples(
        cw.world, cw.local_player != 0 ? std::optional(cw.local_player) : std::nullopt);
    for (PoseSample& s : samples) {
        auto entity = world::entity_by_id(cw.world, s.id);
        const auto* placements = entity ? cw.world.store.get<world::Placements>(*entity) : nullptr;
        // Has to be filled in before spread_far_entities, which compares it. A changed count
        // between two snapshots means the entity was placed anew, and sample_snapshot then does
        // not blend either.
        if (placements) s.gen = placements->count;
    }
    if (!history.empty()) {
        PoseSnapshot& prev = history.back();
        const std::uint32_t gap = tick - prev.tick;
        // The farthest a ball may travel and still be blended: 150 m/s over the gap plus 1 cm. One
        // tick at 20 ticks a second allows 7.51 m.
        const float limit = static_cast<float>(gap) /
                                static_cast<float>(std::max<std::uint32_t>(cw.world.tick_hz, 1)) *
                                150.0f +
                            0.01f;
        for (world::ScriptId id : blocks::balls_holders(cw.world, &blocks::BallsContext::ball)) {
            const PoseSample* p = find_sample(prev.samples, id);
            PoseSample* n = find_sample(samples, id);
            if (p && n) n->snap = distance_squared(n->position, p->position) > limit * limit;
        }
        if (cw.relevance_radius && mirror_state(cw.world).local_server_position) {
            spread_far_entities(cw, prev, tick, samples);
        }
    }
    history.push_back(PoseSnapshot{std::move(samples), tick});
}

void interpolate_frame(ClientWorld& cw, std::uint32_t tick, std::uint32_t ack, std::uint64_t now_ms,
                       std::optional<schema::Vec3> view_before) {
    const std::optional<std::uint32_t> old = cw.last_tick;
    cw.last_tick = tick;
    if (old && tick <= *old) return;
    update_render_clock(cw.interp.clock, cw.world.tick_hz, tick, now_ms);
    // Tried again on each newer snapshot until the entity exists and the join succeeds; a failed
    // join leaves local_entity empty.
    if (!cw.local_entity && cw.local_player != 0 &&
        world::entity_exists(cw.world, cw.local_player)) {
        cw.world.touched = true;
        if (auto key = join_mirror(cw.world, cw.local_player)) {
            cw.local_entity = *key;
            // A disguised player's own entity takes its disguise values again through the
            // world's edit rules, which rebuild its body in the disguise's shape.
            if (auto disguise = cw.world.registry.known.disguise) {
                if (auto values = world::get_component(cw.world, cw.local_player, *disguise)) {
                    (void)world::apply_world_op(
                        cw.world,
                        world::op::SetComponent{cw.local_player, *disguise, std::move(*values)});
                }
            }
        }
    }
    record_poses(cw, tick);
    update_wheel_spin(cw.interp.wheel_spin, cw.world, tick);
    client_feedback(cw, tick, ack, now_ms);
    if (cw.local_entity) {
        reconcile(cw, tick, ack, now_ms, view_before);
        settle_put_away(cw, ack);
        note_started_emote(cw);
    }
}

}  // namespace morva::client
