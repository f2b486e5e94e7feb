/*
 * Steps the local player in the mirror world and corrects that prediction when a snapshot arrives.
 * local_input_step applies the previous record's moves and runs predict_step, which poses moving
 * parts, applies a push and moves the player. reconcile drops the consumed records, decides
 * whether the rest still hold, and if not restores the server's state and replays them through the
 * same local_input_step. The resulting jump is either hidden by fading offsets or shown at once.
 * ClientWorld carries the history, its base input, the lag bookkeeping and the offsets from one
 * call to the next.
 */
#include "morva/morva-client/prediction/prediction.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

#include "morva/morva-blocks/blocks/vehicles/live/status.h"
#include "morva/morva-client/poses/poses.h"
#include "morva/morva-client/session.h"
#include "morva/morva-rotation/vec3_math.h"
#include "morva/morva-world/characters/body.h"
#include "morva/morva-world/characters/mirror_prediction.h"
#include "morva/morva-world/characters/move.h"
#include "morva/morva-world/characters/move_effects_edit.h"
#include "morva/morva-world/characters/move_effects_read.h"
#include "morva/morva-world/command/command.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/entities/spawn.h"
#include "morva/morva-world/input/input_check.h"
#include "morva/morva-world/queries/part_body.h"
#include "morva/morva-world/queries/world_walks.h"
#include "morva/morva-world/registry/engine_components.h"

namespace morva::client {

namespace {

using schema::Vec3;
using world::ScriptId;

/// Vehicle velocities and speeds within this (m/s), angles within this (rad) and boosts
/// within this (s) of the server's match.
constexpr float vehicle_rate_match = 0.001f;
constexpr float vehicle_angle_match = 0.001f;
constexpr float vehicle_boost_match = 0.05f;

bool is_zero(Vec3 v) { return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f; }

// The entity of a player key, when that player is the mirror's joined local player.
std::optional<ScriptId> joined_entity(const world::World& world, world::PlayerKey key) {
    auto it = world.players.records.find(key);
    // A known player whose entity is not the mirror's local player counts as not joined, so
    // callers apply no pushes or moves for it.
    if (it == world.players.records.end() || world.local_player != it->second.entity) {
        return std::nullopt;
    }
    return it->second.entity;
}

// One half of the checksum in reconcile; the placement count is the other.
std::uint32_t mover_flags(const std::deque<HistoryRecord>& history) {
    return static_cast<std::uint32_t>(std::count_if(
        history.begin(), history.end(), [](const HistoryRecord& r) { return r.mover_flag != 0; }));
}

// The index of the first record the absorption has not taken.
std::optional<std::size_t> first_open(const std::deque<HistoryRecord>& history) {
    for (std::size_t i = 0; i < history.size(); ++i) {
        if (history[i].acked == 0) return i;
    }
    return std::nullopt;
}

// The tick the next unconsumed record is expected for.
std::optional<std::uint32_t> expected_seq(const std::deque<HistoryRecord>& history,
                                          std::optional<std::uint32_t> previous_acked) {
    // The first open record decides. If records 10 and 11 are both absorbed, the answer is 12;
    // with an empty history it is the tick after the previous snapshot's.
    if (auto open = first_open(history)) return history[*open].seq;
    if (!history.empty()) return history.back().seq + 1;
    if (previous_acked) return *previous_acked + 1;
    return std::nullopt;
}

// Order and velocities must agree exactly, so even a reordered list counts as a change and forces
// a replay.
bool same_pushes(const std::vector<world::Push>& a, const std::vector<world::Push>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].tick != b[i].tick || !(a[i].velocity == b[i].velocity)) return false;
    }
    return true;
}

// Null means there is no record for the motion kind at all; the optional pointed to can still be
// empty. The pointer refers into the world's own record, so use it before that changes.
const std::optional<world::ValueList>* held_motion(const world::World& world) {
    const auto motion = world.registry.known.motion;
    const world::PredictedKind* record = motion ? world::predicted_kind(world, *motion) : nullptr;
    return record ? &record->server_values : nullptr;
}

bool motion_matches(const world::World& world, const world::CharacterState& state) {
    const auto* held = held_motion(world);
    return held && world::matches_server_motion(state, *held);
}

// The server's held state of the vehicle whose driver's seat the player holds; none on foot,
// as a passenger, or before the server's pose and driving state of that vehicle arrived.
std::optional<world::vehicle::HeldVehicleState> held_driven_vehicle(const world::World& world,
                                                                    ScriptId player) {
    const auto seat = world::vehicle::vehicle_drive_state(world, player);
    const auto* held = world.store.resource<world::vehicle::HeldVehicleState>();
    if (!seat || !seat->is_driver || !held || !held->present || held->vehicle != seat->vehicle ||
        !held->transform || !held->state) {
        return std::nullopt;
    }
    return *held;
}

// Held actions that differ from the input before are a press or a release, and skipping such an
// input would lose it.
bool idle_input(const world::ControlInput& input, std::uint32_t previous_actions) {
    return input.press.kind == world::no_press && input.jump == 0 && input.primary == 0 &&
           input.interact == 0 && input.held_actions == previous_actions;
}

// Marks idle records that the server ran without (their inputs came late) as absorbed, at
// most as many as the lag allows.
void absorb_skipped(ClientWorld& cw, std::uint32_t tick, std::uint32_t expected) {
    // The signed difference of two unsigned ticks stays right across a wrap: tick 105 with 102
    // expected is a lag of 3.
    std::int64_t lag = static_cast<std::int32_t>(tick - expected);
    // While the acknowledgement stands still, the lag is measured from where it began. Otherwise
    // each absorbed record would move the expected tick on and make the lag look smaller.
    if (cw.lag_start) {
        expected = *cw.lag_start;
        lag = static_cast<std::int32_t>(tick - expected);
    } else {
        cw.lag_start = expected;
    }
    // Too far behind to be a few late inputs: all absorbed records are opened again, and reconcile
    // absorbs nothing more until the acknowledgement changes.
    if (lag > absorb_lag_limit) {
        cw.stalled = true;
        for (HistoryRecord& r : cw.input_history) r.acked = 0;
        return;
    }
    // One tick of lag is free when it is counted from the reference tick, so a lag of 3 absorbs at
    // most 2 records; from another start it absorbs up to 3.
    std::int64_t r = 0;
    if (!cw.lag_ref) {
        cw.lag_ref = expected;
        r = 1;
    } else if (*cw.lag_ref == expected) {
        r = 1;
    }
    const std::int64_t allowance = std::max<std::int64_t>(lag - r, 0);
    // Records absorbed by earlier calls count towards the allowance, which is a total for the
    // whole lag and not a new budget per snapshot.
    std::int64_t count = std::count_if(cw.input_history.begin(), cw.input_history.end(),
                                       [](const HistoryRecord& h) { return h.acked != 0; });
    // The first record is compared with the last consumed input, as that is its predecessor.
    std::uint32_t previous_actions = cw.history_base.held_actions;
    for (HistoryRecord& h : cw.input_history) {
        if (h.acked != 0) {
            previous_actions = h.input.held_actions;
            continue;
        }
        // Stopping at the first input that does something keeps the absorbed records an unbroken
        // run ahead of it.
        if (count >= allowance || !idle_input(h.input, previous_actions)) break;
        h.acked = 1;
        // With its moves cleared, the record does not set moves_consumed in reconcile when it
        // leaves the history.
        h.mover_flag = 0;
        h.moves.clear();
        ++count;
        previous_actions = h.input.held_actions;
    }
}

void drop_blend_poses(StepBlend& blend, ScriptId id) {
    std::erase_if(blend.poses, [id](const StepBlendPose& p) { return p.entity == id; });
}

// Puts the server's state of the local player back before a replay: the acknowledged
// record's whole movement state moved onto the server's position when it agrees with the
// server's `Motion`, else the server's position alone.
void restore_server_state(world::World& world, ScriptId player, Vec3 server,
                          const std::optional<HistoryRecord>& acked, bool exact, bool forced,
                          const std::optional<world::vehicle::HeldVehicleState>& vehicle) {
    // A driver's position follows its vehicle: the replay drives on from the server's vehicle.
    if (vehicle) world::vehicle::apply_held_vehicle_state(world, vehicle->vehicle, *vehicle);
    // The whole state is put back only if the record was exact and a replay is forced all the
    // same. Being exact bounds the shift by prediction_match, and moving transform and body by the
    // same amount keeps them together.
    if (acked && acked->state && exact && forced && motion_matches(world, *acked->state)) {
        world::CharacterState state = *acked->state;
        const Vec3 shift = server - acked->predicted_position;
        state.transform.position = state.transform.position + shift;
        state.body.position = state.body.position + shift;
        world::apply_character_state(world, player, state);
        return;
    }
    // The dereference relies on reconcile having checked that the transform kind is known.
    auto transform = world.registry.known.transform;
    (void)world::apply_world_op(
        world, world::op::SetField{player, *transform, 0, schema::Value::vec3(server)});
}

// Whether the moves the records' inputs set off now differ from the recorded ones (the mirror
// world's press state moved under them).
bool moves_changed(ClientWorld& cw, ScriptId player) {
    // This rebuilds cw.action_state even if nothing turns out to have changed.
    cw.action_state = collect_action_state(cw.world, player);
    world::ControlInput previous = cw.history_base;
    bool changed = false;
    for (const HistoryRecord& record : cw.input_history) {
        if (record.acked == 0) {
            const auto moves = client_actions(cw.action_state, cw.world, player, previous,
                                              record.input, record.seq, record.off_ground != 0);
            // The loop goes on after a difference, so each open record still passes through
            // client_actions.
            changed = changed || moves != record.moves;
        }
        // An absorbed record is not checked, but it is still the predecessor of the next one.
        previous = record.input;
    }
    return changed;
}

// Runs every record the server has not consumed again from the restored state, `shift`
// ticks later than it was predicted for: the server's timeline runs that far from the one the
// records were numbered on, and the next check finds them where the server consumes them.
void replay(ClientWorld& cw, world::PlayerKey key, ScriptId player, std::int32_t shift) {
    world::World& w = cw.world;
    std::optional<PreviousStep> previous;
    // The press state comes back from the mirror world; each record's moves are derived again.
    cw.action_state = collect_action_state(w, player);
    // Starts at the input before the first record, so presses are judged against what was really
    // held before. No previous step exists yet, so the first replayed record applies no earlier
    // moves.
    const world::ControlInput* previous_input = &cw.history_base;
    for (HistoryRecord& record : cw.input_history) {
        // Absorbed records are renumbered too, which keeps the sequence in step. A negative shift
        // works through unsigned wrapping: 50 shifted by -1 is 49.
        record.seq += static_cast<std::uint32_t>(shift);
        if (record.acked != 0) {
            previous_input = &record.input;
            continue;
        }
        const StepResult r =
            local_input_step(w, key, record.input, record.seq, previous ? &*previous : nullptr);
        float turn = r.turn_per_tick;
        // The recorded turn was already counted when the record was first made, so only the change
        // is added: 0.03 rad now against 0.02 rad recorded adds 0.01. Unless both steps were
        // turning, the new turn counts in full.
        if (record.turning != 0 && r.turning != 0) turn -= record.turn_per_tick;
        cw.yaw_drift += turn;
        record.predicted_position = r.position;
        record.mover_flag = r.mover_flag;
        record.turn_per_tick = r.turn_per_tick;
        record.turning = r.turning;
        record.state = world::character_state_of(w, player);
        record.vehicle = driven_vehicle_of(w, player);
        const bool joined = w.local_player == player;
        // This default stays if the player is not joined or has no aim ray.
        record.aim = {0.0f, 0.0f, -1.0f};
        record.off_ground = 0;
        if (joined) {
            if (auto ray = world::player_aim_ray(w, player, std::nullopt)) {
                record.aim = ray->direction;
            }
            record.off_ground = is_off_ground_move(w, player) ? 1 : 0;
        }
        // Derived after the step, because the off-ground flag must describe the state the step
        // left.
        record.moves = joined ? client_actions(cw.action_state, w, player, *previous_input,
                                               record.input, record.seq, record.off_ground != 0)
                              : std::vector<blocks::DeclaredMove>{};
        previous_input = &record.input;
        // Hands this record's moves to the next local_input_step, which applies them before it
        // moves the player.
        previous = PreviousStep{record.moves, record.aim, record.seq};
    }
}

}  // namespace

// The previous moves go first, with the aim and tick of the record that set them off, so they take
// effect one step after their press.
StepResult local_input_step(world::World& world, world::PlayerKey player,
                            const world::ControlInput& input, std::uint32_t seq,
                            const PreviousStep* previous) {
    const std::optional<ScriptId> entity = joined_entity(world, player);
    if (previous && entity) {
        for (const blocks::DeclaredMove& move : previous->moves) {
            world::apply_press_move(world, *entity, move, previous->aim, previous->seq);
        }
    }
    StepResult result;
    result.position = predict_step(world, player, input, seq);
    // Looked up again because the step ran in between; if the player is no longer joined, the
    // mover fields keep their defaults.
    if (const auto now = joined_entity(world, player)) {
        result.mover_flag = world::mover_teleported(world, *now) ? 1 : 0;
        result.turn_per_tick = world::mover_platform_turn_step(world, *now);
        result.turning = world::mover_on_kinematic(world, *now) ? 1 : 0;
    }
    return result;
}

Vec3 predict_step(world::World& world, world::PlayerKey player, const world::ControlInput& input,
                  std::uint32_t seq) {
    if (!world.mirror) return {};
    // Moving parts must stand at this tick's poses before the player is stepped against them.
    set_kinematic_poses(world, seq);
    if (const auto entity = joined_entity(world, player)) {
        for (const world::Push& push : world::pushes_of(world, *entity)) {
            // Just the first push for this tick is applied, ahead of the step so that it acts in
            // it.
            if (push.tick == seq) {
                world::push_player(world, *entity, push.velocity);
                break;
            }
        }
    }
    // Set for this one step, where step_local_player reads it as the moved tick; once reset, that
    // falls back to the world's own tick.
    world.effect_tick = seq;
    const Vec3 position = step_local_player(world, player, input);
    world.effect_tick.reset();
    return position;
}

Vec3 step_local_player(world::World& world, world::PlayerKey player,
                       const world::ControlInput& input) {
    if (!world.mirror) return {};
    auto it = world.players.records.find(player);
    if (it == world.players.records.end()) return {};
    const world::ControlInput clean = world::sanitize_input(input);
    // The old input must be saved before it is overwritten, or the previous and current inputs
    // would be equal and a change between them lost.
    it->second.previous_input = it->second.input;
    it->second.input = clean;
    const ScriptId entity = it->second.entity;
    world::step_player_move(world, entity, clean);
    world.moved_tick = world.effect_tick.value_or(world.tick);
    // An entity without a position gives the zero vector.
    return world::position_of(world, entity).value_or(Vec3{});
}

std::vector<physics::PoseUpdate> kinematic_poses(const world::World& world, double time_s,
                                                 Vec3 centre) {
    std::vector<physics::PoseUpdate> out;
    world::AcceptedHitWalk walk{&world, centre, time_s};
    while (auto accepted = world::next_accepted_hit(walk)) {
        out.push_back(
            physics::PoseUpdate{accepted->body, accepted->hit.position, accepted->hit.rotation});
    }
    return out;
}

// Gives each moving part a start and an end for the step. At 60 Hz, tick 60 keeps the pose at
// 58/60 s as the start and puts the body at its pose for 59/60 s.
void set_kinematic_poses(world::World& world, std::uint32_t tick) {
    if (!world.mirror || !world.local_player) return;
    const auto centre = world::position_of(world, *world.local_player);
    if (!centre) return;
    // A rate of 0 is taken as 1 to avoid dividing by zero.
    const double hz = static_cast<double>(std::max<std::uint32_t>(world.tick_hz, 1));
    // Signed, so that ticks 0 and 1 give small negative times instead of wrapping to huge ones.
    const auto t = static_cast<std::int64_t>(tick);
    std::set<physics::BodyHandle> posed;
    for (const physics::PoseUpdate& p :
         kinematic_poses(world, static_cast<double>(t - 2) / hz, *centre)) {
        world.kinematic_poses[p.body] = world::Pose{p.position, p.rotation};
        world.body_set.insert(p.body);
        posed.insert(p.body);
    }
    // A part the hooks no longer move (its tween ended, the player went out of its reach)
    // stands where it is now: an earlier pose kept from when it moved would carry the player
    // by the distance between the two at every step.
    if (world.physics) {
        for (auto& [body, pose] : world.kinematic_poses) {
            if (posed.contains(body)) continue;
            pose =
                world::Pose{world.physics->body_position(body), world.physics->body_rotation(body)};
        }
    }
    // The bodies are moved last: a part that starts moving only at the later time has had its
    // resting pose read above, before this call shifts it.
    auto next = kinematic_poses(world, static_cast<double>(t - 1) / hz, *centre);
    if (world.physics && !next.empty()) world.physics->set_body_poses(next);
}

std::optional<DrivenVehicle> driven_vehicle_of(const world::World& world, ScriptId player) {
    const auto seat = world::vehicle::vehicle_drive_state(world, player);
    if (!seat || !seat->is_driver) return std::nullopt;
    using world::vehicle::component_of;
    const auto* transform = component_of<world::Transform>(world, seat->vehicle);
    const auto* state = component_of<world::VehicleState>(world, seat->vehicle);
    const auto* record = component_of<world::Vehicle>(world, seat->vehicle);
    // All three components are needed, since vehicle_matches compares values from each of them.
    if (!transform || !state || !record) return std::nullopt;
    return DrivenVehicle{seat->vehicle, *transform, *state, record->speed, record->boost_left};
}

bool vehicle_matches(const DrivenVehicle& p, const world::vehicle::HeldVehicleState& server) {
    if (!server.present || server.vehicle != p.vehicle || !server.transform || !server.state) {
        return false;
    }
    const world::VehicleState& s = *server.state;
    // A NaN fails this comparison, so a broken value counts as a mismatch and not as a match.
    auto near = [](float a, float b, float within) { return std::fabs(a - b) <= within; };
    return length(p.transform.position - server.transform->position) <= prediction_match &&
           length(p.state.velocity - s.velocity) <= vehicle_rate_match &&
           near(p.speed, server.speed, vehicle_rate_match) &&
           near(p.state.heading, s.heading, vehicle_angle_match) &&
           near(p.state.pitch, s.pitch, vehicle_angle_match) &&
           near(p.state.roll, s.roll, vehicle_angle_match) && p.state.grounded == s.grounded &&
           near(p.boost_left, server.boost_left, vehicle_boost_match);
}

// Reconcile asks before and after a replay; the difference is how far the predicted present moved.
Vec3 predicted_position(const ClientWorld& cw, ScriptId id) {
    if (!cw.input_history.empty()) return cw.input_history.back().predicted_position;
    return world::position_of(cw.world, id).value_or(Vec3{});
}

void adopt_server_components(world::World& world, ScriptId id) {
    if (world.local_player != id) return;
    const auto* state = world.store.resource<world::MirrorPrediction>();
    if (!state) return;
    // Works on a copy, as setting and removing components changes the same world that holds the
    // list.
    const std::vector<world::PredictedKind> records = state->predicted;
    for (const world::PredictedKind& r : records) {
        if (r.rule != 0) continue;
        // No held value means the server's entity lacks the component, so the predicted one is
        // removed.
        if (r.server_values) {
            world::set_component(world, id, r.kind, *r.server_values);
        } else {
            world::remove_component(world, id, r.kind);
        }
    }
}

bool is_off_ground_move(const world::World& world, ScriptId player) {
    auto entity = world::entity_by_id(world, player);
    const world::Motion* motion = entity ? world.store.get<world::Motion>(*entity) : nullptr;
    return motion &&
           (motion->state == world::MoveState::Air || motion->state == world::MoveState::Glide ||
            motion->state == world::MoveState::Wall);
}

// The correction is subtracted so that the drawn position stays put at first: 0.1 m still fading
// and a correction of 0.3 m along the same axis leave -0.2 m. A correction or a sum beyond
// hard_correction drops the offset.
void offset_push(FadingOffset<Vec3>& offset, Vec3 correction, std::uint64_t now_ms,
                 std::uint64_t kind, double duration_ms) {
    // Returning here lets a running fade continue instead of restarting its clock.
    if (is_zero(correction)) return;
    if (length(correction) > hard_correction) {
        offset = {};
        return;
    }
    const Vec3 next = faded(offset, now_ms) - correction;
    if (length(next) > hard_correction) {
        offset = {};
        return;
    }
    offset = {kind, duration_ms, now_ms, next};
}

void note_started_emote(ClientWorld& cw) {
    const auto& playing = cw.action_state.playing_emote;
    if (!playing) return;
    // The start is compared as well as the id, so the same emote played again counts as a new one.
    const bool same = cw.started_emote && cw.started_emote->id == playing->id &&
                      cw.started_emote->started == playing->started;
    if (!same) cw.started_emote = playing;
}

// Here t is the snapshot's tick and ack the number of the last input the server consumed. The
// steps build on each other: drop consumed records, absorb skipped ones, work out the shift,
// decide on a replay, then smooth the jump.
void reconcile(ClientWorld& cw, std::uint32_t t, std::uint32_t ack, std::uint64_t now,
               std::optional<Vec3> view_before) {
    if (!cw.local_entity) return;
    world::World& w = cw.world;
    const world::PlayerKey key = *cw.local_entity;
    const ScriptId player = cw.local_player;
    std::deque<HistoryRecord>& history = cw.input_history;

    // Kept now because the history may be empty by the time the turn is needed below.
    const float newest_turn = history.empty() ? 0.0f : history.back().turn_per_tick;
    const std::uint8_t newest_turning = history.empty() ? 0 : history.back().turning;
    std::optional<HistoryRecord> acked;
    for (const HistoryRecord& r : history) {
        if (r.input.tick == ack) {
            // Copied, since the record is about to be removed from the history.
            acked = r;
            break;
        }
    }

    // The records the server consumed leave; the ones from the front become the base.
    bool moves_consumed = false;
    // With inputs 5 to 9 and ack 7, records 8 and 9 stay and input 7 becomes the base that the
    // next replay compares with.
    while (!history.empty() && history.front().input.tick <= ack) {
        moves_consumed = moves_consumed || !history.front().moves.empty();
        cw.history_base = history.front().input;
        history.pop_front();
    }
    // Catches consumed records standing behind a newer one, which the loop above cannot reach;
    // these leave the base as it is.
    std::erase_if(history, [&](const HistoryRecord& r) {
        if (r.input.tick > ack) return false;
        moves_consumed = moves_consumed || !r.moves.empty();
        return true;
    });
    // The checksum counts over the records that stay, before and after a replay.
    const std::uint32_t checksum_before = mover_flags(history) + cw.reconciled_gen.value_or(0);

    const std::optional<std::uint32_t> previous_acked = cw.acked_seq;
    const std::uint32_t v = previous_acked.value_or(0);
    cw.acked_seq = t;

    const std::optional<std::size_t> open = first_open(history);
    // The server moved on by exactly one tick without a matching record, and the first open record
    // carries the previous snapshot's tick with no mover flag, turn or moves. There is no
    // acknowledged record to compare then, so that open record is judged instead. The limit test
    // keeps v + 1 from wrapping.
    const bool idle_candidate =
        !acked && cw.history_base.tick == ack && previous_acked && open &&
        history[*open].seq == v && v != std::numeric_limits<std::uint32_t>::max() && t == v + 1 &&
        history[*open].mover_flag == 0 && history[*open].turn_per_tick == 0.0f &&
        history[*open].moves.empty();

    // Remembered so that the snapshot whose new acknowledgement ends a stall does not start
    // absorbing at once.
    const bool stalled_before = cw.stalled;
    if (ack != cw.last_ack) {
        cw.last_ack = ack;
        cw.lag_start.reset();
        cw.stalled = false;
    }

    // The server did consume an input that had been written off, so the other absorbed records are
    // opened again.
    if (acked && acked->acked == 1) {
        for (HistoryRecord& r : history) r.acked = 0;
    } else if (auto expected = expected_seq(history, previous_acked)) {
        if (!cw.stalled && !stalled_before && static_cast<std::int32_t>(t - *expected) > 0) {
            absorb_skipped(cw, t, *expected);
        }
    }

    std::int32_t shift = 0;
    // Computed after absorbing. If the snapshot is at 105 and 102 and 103 were absorbed, record
    // 104 is next and the shift is 1.
    if (auto expected = expected_seq(history, previous_acked)) {
        shift = static_cast<std::int32_t>(t - *expected);
    }

    bool forced = world::take_prediction_mismatch(w);
    std::vector<world::Push> pushes = world::pushes_of(w, player);
    if (!same_pushes(pushes, cw.known_pushes)) forced = true;
    cw.known_pushes = std::move(pushes);
    forced = forced || moves_consumed;
    // Asked last, and only if nothing else forces a replay, as it derives the moves of all open
    // records.
    if (!forced) forced = moves_changed(cw, player);

    const std::optional<Vec3> server =
        w.local_player == player ? mirror_state(w).local_server_position : std::nullopt;
    // A driver's prediction holds only when its vehicle is where the server has it too.
    const std::optional<world::vehicle::HeldVehicleState> held_vehicle =
        held_driven_vehicle(w, player);
    bool exact = false;
    bool correct = false;
    if (server) {
        // A driver also needs a recorded vehicle that matches the server's; the player's own
        // position alone is not enough.
        exact =
            acked && length(acked->predicted_position - *server) <= prediction_match &&
            (!held_vehicle || (acked->vehicle && vehicle_matches(*acked->vehicle, *held_vehicle)));
        if (!idle_candidate) {
            correct = shift != 0 || !exact || forced;
        } else {
            const HistoryRecord& r = history[*open];
            // Assumed different until shown otherwise: the open record must be absorbed, lie at
            // the server's position, share the placement count and have a state, with the player
            // in no seat. Only then do the shift and the motion decide.
            bool differs = true;
            if (r.acked == 1 && length(r.predicted_position - *server) <= prediction_match &&
                cw.reconciled_gen && *cw.reconciled_gen == world::placement_count(w, player) &&
                !world::vehicle::vehicle_drive_state(w, player) && r.state) {
                differs = shift != 0 || !motion_matches(w, *r.state);
            }
            correct = differs || forced;
        }
    }

    Vec3 delta{};
    if (correct && w.registry.known.transform) {
        ++cw.correction_stats.replays;
        const Vec3 before = predicted_position(cw, player);
        // Tick 0 is kept at 0 because t - 1 would wrap.
        set_kinematic_poses(w, t == 0 ? 0 : t - 1);
        // The order matters: the restored state comes first, the server's components are laid over
        // it, and the replay builds on both.
        restore_server_state(w, player, *server, acked, exact, forced, held_vehicle);
        adopt_server_components(w, player);
        replay(cw, key, player, shift);
        delta = predicted_position(cw, player) - before;
    }

    const std::uint32_t generation = world::placement_count(w, player);
    const std::optional<std::uint32_t> previous_gen = cw.reconciled_gen;
    cw.reconciled_gen = generation;
    bool checksum_differs = false;
    // Flag count plus placement count is compared only if the position moved. One flag and
    // placement 4 make 5; if the placement becomes 5, the sum is 6 and the jump is treated as
    // hard, however short.
    if (previous_gen && !is_zero(delta)) {
        checksum_differs = mover_flags(history) + generation != checksum_before;
    }

    const float distance = length(delta);
    const bool hard = distance > hard_correction || checksum_differs;
    CorrectionStats& stats = cw.correction_stats;
    if (hard) {
        ++stats.hard_count;
        // A non-finite distance is counted but not added, since it would spoil the running total
        // for good.
        if (std::isfinite(distance)) stats.hard_total += distance;
    } else if (distance >= soft_correction) {
        ++stats.soft_count;
        stats.soft_total += distance;
        stats.soft_max = std::max(stats.soft_max, distance);
    }

    // Shifts of 31 ticks or more either way are not smoothed in time and count as 0 here.
    const std::int32_t ticks = std::abs(shift) < 31 ? shift : 0;
    const float turn_per_tick = history.empty() ? newest_turn : history.back().turn_per_tick;
    const std::uint8_t turning = history.empty() ? newest_turning : history.back().turning;
    // On a turning mover, 0.02 rad per tick and a shift of 3 ticks give 0.06 rad of view turn.
    const float turn = turning != 0 ? turn_per_tick * static_cast<float>(ticks) : 0.0f;
    cw.yaw_drift += turn;

    const auto seat = world::vehicle::vehicle_drive_state(w, player);
    // True on entering, on leaving and on switching directly from one vehicle to another.
    const bool seat_changed =
        seat ? cw.seated_vehicle != seat->vehicle : cw.seated_vehicle.has_value();
    cw.seated_vehicle = seat ? std::optional(seat->vehicle) : std::nullopt;

    if (!seat_changed && !hard) {
        for (StepBlendPose& pose : cw.step_blend.poses) {
            if (pose.entity == player ||
                (seat && seat->is_driver && pose.entity == seat->vehicle)) {
                // Moves the blend's poses along with the correction, so that it does not blend
                // between the old and the new prediction; a driver's vehicle moves with its
                // player.
                pose.position = pose.position + delta;
            }
        }
        std::uint64_t kind = 0;
        double duration = 0;
        // One tick back gets its own kind and no duration. Forced corrections fade longer the
        // farther they go, so 0.4 m takes 210 ms, up to 400 ms; the rest keep kind 0.
        if (ticks == -1) {
            kind = 1;
        } else if (forced) {
            kind = 2;
            duration = std::min(150.0 + 150.0 * distance, 400.0);
        }
        offset_push(cw.correction_offset, delta, now, kind, duration);
        if (ticks != 0) {
            // The tick shift is hidden like the position: a shift of 1 adds -1 to what is left of
            // the old offset.
            cw.tick_offset = {kind, duration, now,
                              faded(cw.tick_offset, now) - static_cast<float>(ticks)};
        }
        if (turn != 0.0f) cw.yaw_offset = {kind, duration, now, faded(cw.yaw_offset, now) - turn};
    } else if (!seat_changed) {
        // A hard correction in the same seat shows the new place at once, so no offset may survive
        // it.
        drop_blend_poses(cw.step_blend, player);
        cw.correction_offset = {};
        cw.seat_offset = {};
        cw.tick_offset = {};
        cw.yaw_offset = {};
    } else {
        drop_blend_poses(cw.step_blend, player);
        // Both offsets are cleared before the view is measured, so that view_now holds no
        // remainder of them.
        cw.correction_offset = {};
        cw.seat_offset = {};
        const Vec3 view_now = local_view_position(cw, now);
        const std::optional<Vec3> moved =
            view_before ? std::optional(*view_before - view_now) : std::nullopt;
        if (moved && length(*moved) <= seat_smoothing) {
            if (!is_zero(*moved)) {
                // The view starts from where it was before the seat change and glides over: 1 m
                // takes 300 ms, and 400 ms is the longest.
                cw.seat_offset = {2, std::min(150.0 + 150.0 * length(*moved), 400.0), now, *moved};
            }
        } else {
            // Without an earlier view, or with a jump beyond seat_smoothing, the view cuts to the
            // new place and the remaining time and yaw offsets go too.
            cw.tick_offset = {};
            cw.yaw_offset = {};
        }
    }
}

}  // namespace morva::client
