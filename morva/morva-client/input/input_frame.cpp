/*
 * Turns one frame of raw control input into the messages for the server while running the local
 * player ahead on the same input. `input_step` drives it all: it settles the action list, view
 * tick and event slot first, then moves the spectating camera, predicts, and lastly lets building
 * and the pointer act. The state lives in `ClientWorld`, above all in `input_history`, where
 * `predict_frame` appends one record per step for the later steps of the same frame to read. The
 * order of calls in `input_step` therefore matters.
 */
#include "morva/morva-client/input/input_frame.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "morva/morva-blocks/blocks/respawn/live/respawn_record.h"
#include "morva/morva-blocks/blocks/respawn/live/spectate_fallback.h"
#include "morva/morva-blocks/blocks/vehicles/live/status.h"
#include "morva/morva-client/input/client_build.h"
#include "morva/morva-client/input/taps.h"
#include "morva/morva-rotation/rotation.h"
#include "morva/morva-world/actions/actions.h"
#include "morva/morva-world/actions/press_layout.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/characters/body.h"
#include "morva/morva-world/characters/state.h"
#include "morva/morva-world/input/input_wire.h"
#include "morva/morva-world/players/joins.h"
#include "morva/morva-world/players/player_mode.h"
#include "morva/morva-world/players/spectating.h"

namespace morva::client {

namespace {

using schema::Vec3;
using world::ControlInput;
using world::ScriptId;

// The ids of the first 32 declared actions: the game's, the engine's move actions and the
// blocks' own.
std::vector<std::string> declared_action_ids(world::World& world) {
    // The order counts as much as the content: bit i of `held_actions` stands for entry i of this
    // list, so a reordered list is a changed list.
    std::vector<std::string> ids;
    for (const auto& action : world::add_move_actions(world, world::game_actions(world))) {
        if (ids.size() == world::action_bar_size) break;
        ids.push_back(action.id);
    }
    return ids;
}

// Queued events go first: the input's own one waits behind them.
void take_queued_event(ClientWorld& cw, ControlInput& input) {
    // With A waiting and B in the input, the queue becomes A, B; then A goes out now and B stays
    // for the next input. The limit is checked before the front leaves, so a full queue drops B.
    if (!cw.event_queue.empty()) {
        if (input.press.kind != world::no_press) {
            if (cw.event_queue.size() < event_queue_limit) cw.event_queue.push_back(input.press);
        }
        input.press = cw.event_queue.front();
        cw.event_queue.pop_front();
    }
    // The pick is cleared as it is read, so it is sent once. It comes after the queue and takes
    // the slot only if that is still free.
    if (cw.pending_emote != 0) {
        const std::uint8_t pick = std::exchange(cw.pending_emote, 0);
        push_event(cw, input, world::flag_press(world::PressKind::Emote, pick));
    }
}

// Without a transform there is no pose to blend from; a rotation that cannot be converted falls
// back to the identity and keeps the position.
std::optional<StepBlendPose> blend_pose(const world::World& world, ScriptId id) {
    auto transform = world::transform_of(world, id);
    if (!transform) return std::nullopt;
    const schema::Quat q = transform->rotation;
    schema::Quat rotation{0, 0, 0, 1};
    if (auto r = rotation::rotation_from_quaternion(q.x, q.y, q.z, q.w)) {
        rotation = *r;
    }
    return StepBlendPose{id, rotation, transform->position};
}

// Captures where the player, and the vehicle if the player drives it, stand before the step, so it
// has to run ahead of `predict_frame`. The blend lasts one tick: 50 ms at 20 Hz.
void rebuild_step_blend(ClientWorld& cw, bool use_now, std::uint64_t now, std::uint32_t tick_hz) {
    StepBlend& blend = cw.step_blend;
    blend.active = use_now;
    blend.start_ms = now;
    blend.duration_ms = 1000.0 / std::max<std::uint32_t>(tick_hz, 1);
    blend.poses.clear();
    if (auto pose = blend_pose(cw.world, cw.local_player)) blend.poses.push_back(*pose);
    if (auto seat = world::vehicle::vehicle_drive_state(cw.world, cw.local_player);
        seat && seat->is_driver) {
        if (auto pose = blend_pose(cw.world, seat->vehicle)) blend.poses.push_back(*pose);
    }
}

// Predicts the frame's step and records it.
void predict_frame(ClientWorld& cw, const ControlInput& input) {
    world::World& w = cw.world;
    std::deque<HistoryRecord>& history = cw.input_history;
    // The input of the record that leaves becomes the base: it is the one just before the oldest
    // record still kept, which edge detection and ball prediction start from.
    if (history.size() >= input_history_limit) {
        cw.history_base = history.front().input;
        history.pop_front();
    }
    // Sequence numbers run on without gaps from the newest record; only an empty history starts
    // from the acknowledged number, or 0 before any.
    const std::uint32_t seq = history.empty() ? cw.acked_seq.value_or(0) : history.back().seq + 1;
    std::optional<PreviousStep> previous;
    if (!history.empty()) {
        previous = PreviousStep{history.back().moves, history.back().aim, history.back().seq};
    }
    const StepResult r =
        local_input_step(w, *cw.local_entity, input, seq, previous ? &*previous : nullptr);
    HistoryRecord record;
    // Read after the step, so the record holds the outcome of this input and not its starting
    // point.
    record.state = world::character_state_of(w, cw.local_player);
    record.vehicle = driven_vehicle_of(w, cw.local_player);
    record.input = input;
    record.turn_per_tick = r.turn_per_tick;
    record.turning = r.turning;
    record.seq = seq;
    record.predicted_position = r.position;
    if (auto ray = world::player_aim_ray(w, cw.local_player, std::nullopt)) {
        record.aim = ray->direction;
    }
    record.mover_flag = r.mover_flag;
    record.off_ground = is_off_ground_move(w, cw.local_player) ? 1 : 0;
    // Has to be read before the new record is pushed, since `back()` would then be this very input
    // and no button would ever look newly pressed.
    const ControlInput& previous_input = history.empty() ? cw.history_base : history.back().input;
    record.moves = client_actions(cw.action_state, w, cw.local_player, previous_input, input, seq,
                                  record.off_ground != 0);
    cw.yaw_drift += r.turn_per_tick;
    ++cw.correction_stats.moves;
    history.push_back(std::move(record));
}

// Ball prediction through the inputs the server has not confirmed.
void predict_frame_balls(ClientWorld& cw, std::uint64_t frame_ms) {
    // Records already acknowledged are left out, so this list can be shorter than the history. The
    // record `predict_frame` has just pushed is part of it.
    std::vector<ControlInput> unconfirmed;
    for (const HistoryRecord& r : cw.input_history) {
        if (r.acked == 0) unconfirmed.push_back(r.input);
    }
    predict_balls(cw, unconfirmed, cw.history_base, cw.sent_actions, frame_ms);
}

// After a teleport the player's blend pose and all the smoothing offsets are dropped, otherwise
// the view would glide from the old place to the new one. A driven vehicle's pose stays in the
// blend.
void after_prediction(ClientWorld& cw) {
    world::World& w = cw.world;
    cw.step_turn = cw.input_history.empty() ? 0.0f : cw.input_history.back().turn_per_tick;
    if (world::mover_teleported(w, cw.local_player)) {
        std::erase_if(cw.step_blend.poses,
                      [&](const StepBlendPose& p) { return p.entity == cw.local_player; });
        cw.seat_offset = {};
        cw.tick_offset = {};
        cw.yaw_offset = {};
        cw.correction_offset = {};
    }
    const auto seat = world::vehicle::vehicle_drive_state(w, cw.local_player);
    const bool driving =
        seat && seat->is_driver && world::vehicle::vehicle_status(w, seat->vehicle).has_value();
    // Only ever raised here, never lowered, so a jump in the air stays noted on later frames too.
    cw.noteworthy = cw.noteworthy || world::mover_jumped_in_air(w, cw.local_player) || driving;
}

}  // namespace

void push_event(ClientWorld& cw, ControlInput& input, const world::Press& event) {
    if (input.press.kind == world::no_press) {
        input.press = event;
    } else if (cw.event_queue.size() < event_queue_limit) {
        cw.event_queue.push_back(event);
    }
}

std::uint32_t view_tick(const RenderClock& c, std::uint32_t tick_hz, bool use_now,
                        std::uint64_t now_ms) {
    const double newest = c.valid ? static_cast<double>(c.newest_tick) : 0.0;
    // Keeps the result from going below zero while fewer than three ticks are known.
    const double cap = c.valid && c.newest_tick >= 3 ? c.newest_tick - 3.0 : 0.0;
    if (!c.playback) return static_cast<std::uint32_t>(cap);
    // Without use-now the time equals the sample time, so nothing has elapsed and the estimate is
    // just the playback tick.
    const std::uint64_t now = use_now ? now_ms : c.playback->since_ms;
    const double m = 1000.0 / std::max<std::uint32_t>(tick_hz, 1);
    const double target =
        c.valid ? std::max((static_cast<double>(now) - c.offset_ms) / m, 0.0) - 3.0 : -3.0;
    // The times are unsigned; without the comparison, a time before the sample would wrap to a
    // huge span.
    const double since =
        now > c.playback->since_ms ? static_cast<double>(now - c.playback->since_ms) : 0.0;
    const double estimate = c.playback->tick + since / m * c.playback->rate;
    // The earlier of the two guesses wins. At 20 Hz with offset 0, time 5050 gives target 5050 /
    // 50 - 3 = 98; a playback at tick 96 since 5000 with rate 1 gives 97, so 97 is used.
    double v = std::min(target, estimate);
    if (c.steady >= 3) {
        const double floor = std::max(newest - 1.5, c.playback->tick);
        if (floor < v) {
            const double k = c.jump ? 1.5 / c.jump->size_ticks : 0.3;
            v = std::min(floor + (v - floor) * k, newest);
        }
    }
    // NaN would pass through the clamp, and converting it to an integer is undefined.
    if (std::isnan(v)) v = 0;
    const double rounded = std::clamp(std::round(v), 0.0, 4294967295.0);
    return static_cast<std::uint32_t>(std::min(rounded, cap));
}

void spectate_step(ClientWorld& cw, const ControlInput& input, const ControlInput& previous) {
    int d = 0;
    // When both buttons go down in the same frame, primary wins and the camera steps forward.
    if (input.primary != 0 && previous.primary == 0) {
        d = 1;
    } else if (input.interact != 0 && previous.interact == 0) {
        d = -1;
    }
    const world::World& w = cw.world;
    std::vector<ScriptId> candidates;
    if (cw.local_player != 0) {
        // A game with the respawn block decides on the server whom the player watches; without
        // it the client steps through the living players who play.
        if (blocks::respawn_context(w)) {
            const auto respawn = blocks::respawn_of(w, cw.local_player);
            // When the record names nobody, only `following` is cleared; `follow_target` keeps its
            // last value, so it means something only while `following` is set.
            cw.following = respawn && respawn->spectating;
            if (cw.following) cw.follow_target = *respawn->spectating;
            return;
        }
        const auto target = blocks::fallback_spectate_target(
            w, cw.local_player,
            cw.following ? std::optional<ScriptId>(cw.follow_target) : std::nullopt, d);
        cw.following = target.has_value();
        if (target) cw.follow_target = *target;
        return;
    }
    // Reached only without a local player: a pure watcher steps through the active players.
    candidates = world::active_player_ids(w);
    if (candidates.empty()) {
        cw.following = false;
        return;
    }
    auto at = std::find(candidates.begin(), candidates.end(), cw.follow_target);
    // With nobody followed yet, or the followed player gone, the first candidate is taken and the
    // press direction is ignored.
    if (!cw.following || at == candidates.end()) {
        cw.follow_target = candidates.front();
    } else {
        const auto n = static_cast<std::int64_t>(candidates.size());
        // Adding n keeps the remainder from going negative: with 3 candidates, stepping back from
        // index 0 gives (0 - 1 + 3) % 3 = 2, the last one.
        const std::int64_t i = ((at - candidates.begin()) + d % n + n) % n;
        cw.follow_target = candidates[static_cast<std::size_t>(i)];
    }
    cw.following = true;
}

std::vector<ClientOutput> input_frame(ClientSession& session, ControlInput input,
                                      std::uint64_t now_ms) {
    return input_step(session, std::move(input), true, now_ms);
}

std::vector<ClientOutput> input_step(ClientSession& session, ControlInput input, bool use_now,
                                     std::uint64_t now_ms) {
    std::vector<ClientOutput> out;
    if (!std::holds_alternative<state::Playing>(session.state) || !session.client) return out;
    ClientWorld& cw = *session.client;
    const FreeView view = free_view_of(cw.world, cw.local_player);
    const bool free_view = view.active;
    cw.world.touched = true;
    // Client scripts turn screen points into rays through the pointer's camera, and those of a
    // kit's view read the camera the view draws with.
    if (cw.pointer.camera.view.projection != 2) {
        const world::DrawnCamera drawn{cw.pointer.camera.view, cw.pointer.camera.viewport};
        cw.world.camera.pointer = drawn;
        if (view.kit_view) cw.world.camera.pose = drawn;
    }

    std::vector<std::string> ids = declared_action_ids(cw.world);
    if (ids != cw.sent_actions) {
        const bool had = !cw.sent_actions.empty();
        cw.sent_actions = ids;
        out.push_back(output::SetActions{std::move(ids)});
        // The held bits were set against the old list and could name other actions in the new one.
        // The very first list has no predecessor, so its bits stay.
        if (had) input.held_actions = 0;
    }
    input.acked_tick = view_tick(cw.interp.clock, session.tick_hz, use_now, now_ms);
    take_queued_event(cw, input);
    // What the server will read is what the client predicts with and sends.
    input = world::as_sent(input);

    const ControlInput previous = cw.last_input;
    // Stored before the jump flag is cleared below, so a jump held over many frames is still seen
    // as held on each of them and counts as pressed only on the first.
    cw.last_input = input;
    // The server's input queue takes a jump held since the input before as no new press: the
    // prediction does the same, and the flag still goes out as held.
    if (previous.jump) input.jump = 0;
    cw.look_override.reset();
    cw.view_yaw_extra = 0.0f;
    // Stays 0 when there is no local entity; otherwise `after_prediction` sets it from the new
    // record.
    cw.step_turn = 0.0f;
    ++cw.frames_since_snapshot;
    note_ability_presses(cw, input.held_actions & ~previous.held_actions, session.tick_hz);

    spectate_step(cw, input, previous);

    if (cw.local_entity) {
        // Comes before the prediction because `client_actions` looks up the held bits in the
        // player's action list in the world.
        world::set_player_actions(cw.world, *cw.local_entity, cw.sent_actions);
        rebuild_step_blend(cw, use_now, now_ms, session.tick_hz);
        predict_frame(cw, input);
        predict_frame_balls(cw, use_now ? now_ms : 0);
        note_started_emote(cw);
        // Needs the record `predict_frame` pushed, whose sequence number is the time of the use.
        held_item_use(cw, input, session.tick_hz);
        after_prediction(cw);
    }
    cw.free_view = free_view;
    // Takes the input by reference after it was predicted and recorded: whatever it changes goes
    // out with the message below but is not in the history.
    build_step(cw, input, previous, free_view);
    pointer_step(cw, input, free_view, cw.build.held_placeable.has_value());
    out.push_back(output::SendInput{cw.last_tick, input});
    return out;
}

}  // namespace morva::client
