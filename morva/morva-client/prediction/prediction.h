#pragma once
// Local prediction and replay. Every client frame the input step moves the local player once
// on the mirror world (`local_input_step`) and keeps the input and the result in the input
// history. When a snapshot arrives, `reconcile` drops the records the server has consumed,
// checks the prediction against the server's state of the player and, when they disagree,
// puts the server's state back and replays every record the server has not consumed yet. The
// jump a replay causes in what the player sees goes into fading offsets that the view adds and
// lets decay. Hard corrections (over 10 m, or with a changed teleport count or placement
// count) are shown at once.

#include <cstdint>
#include <optional>
#include <vector>

#include "morva/morva-blocks/blocks/vehicles/live/mirror.h"
#include "morva/morva-client/prediction/history.h"
#include "morva/morva-client/prediction/view_feed.h"
#include "morva/morva-world/players/players.h"

namespace morva::client {

struct ClientWorld;

/// Predicted positions within this distance (m) of the server's match.
inline constexpr float prediction_match = 0.01f;
/// A correction over this distance (m) is hard: shown at once.
inline constexpr float hard_correction = 10.0f;
/// A correction of at least this distance (m) is counted as soft.
inline constexpr float soft_correction = 0.005f;
/// Skipped-input absorption gives up beyond this lag (ticks).
inline constexpr std::uint32_t absorb_lag_limit = 30;
/// A seat change that moves the view by at most this much (m) is smoothed.
inline constexpr float seat_smoothing = 6.0f;

/// How often prediction ran and had to correct: the moves predicted, soft corrections (count,
/// total and largest, m), hard corrections (count and total, m), and the replays run (each
/// replay that moved nothing counts here alone).
struct CorrectionStats {
    /// The moves predicted: one per input frame with a local player.
    std::uint32_t moves = 0;
    std::uint32_t soft_count = 0;
    float soft_total = 0.0f;
    float soft_max = 0.0f;
    std::uint32_t hard_count = 0;
    /// The summed size of the hard corrections (m); a size that is not finite adds nothing.
    float hard_total = 0.0f;
    std::uint32_t replays = 0;
};

/// What one predicted step gives back.
struct StepResult {
    schema::Vec3 position;
    std::uint8_t mover_flag = 0;
    float turn_per_tick = 0.0f;
    std::uint8_t turning = 0;
};

/// The record before a step, whose moves take effect in it.
struct PreviousStep {
    std::vector<blocks::DeclaredMove> moves;
    schema::Vec3 aim;
    std::uint32_t seq = 0;
};

/// One predicted step of the local player with `input` for server tick `seq`: the previous
/// record's moves first, then the move.
StepResult local_input_step(world::World& world, world::PlayerKey player,
                            const world::ControlInput& input, std::uint32_t seq,
                            const PreviousStep* previous);

/// The world side of one step (mirror worlds only; elsewhere (0, 0, 0) and no change): the
/// moving parts' poses of `seq`, a push the server stamped for `seq`, then the move at `seq`.
schema::Vec3 predict_step(world::World& world, world::PlayerKey player,
                          const world::ControlInput& input, std::uint32_t seq);

/// Sanitises the input, stores it as the player's input and runs the player's move; the
/// player's position afterwards ((0, 0, 0) when gone).
schema::Vec3 step_local_player(world::World& world, world::PlayerKey player,
                               const world::ControlInput& input);

/// Records the moving parts' poses of tick - 2 as the previous poses and gives the physics
/// world those of tick - 1 as their next poses (only parts near the local player).
void set_kinematic_poses(world::World& world, std::uint32_t tick);

/// The poses at `time_s` (s) that the blocks' pose hooks give for parts with a physics body
/// within 20 m (plus half the part's size) of `centre`.
std::vector<physics::PoseUpdate> kinematic_poses(const world::World& world, double time_s,
                                                 schema::Vec3 centre);

/// The vehicle whose driver's seat the player holds, as it stands now; none on foot, as a
/// passenger or when the vehicle lacks its `Transform`, `VehicleState` or `Vehicle`.
std::optional<DrivenVehicle> driven_vehicle_of(const world::World& world, world::ScriptId player);

/// Whether a predicted vehicle agrees with the server's held state of it: the same vehicle,
/// positions within 0.01 m, velocity and speed within 0.001 m/s, angles within 0.001 rad, the
/// same grounding and the boost left within 0.05 s. False while the server's pose or driving
/// state has not arrived.
bool vehicle_matches(const DrivenVehicle& predicted,
                     const world::vehicle::HeldVehicleState& server);

/// The newest record's predicted position, or the player's `Transform` position with an
/// empty history ((0, 0, 0) without one).
schema::Vec3 predicted_position(const ClientWorld& cw, world::ScriptId id);

/// Writes the server's values of the kinds kept aside for the local player (rule 0) into it.
void adopt_server_components(world::World& world, world::ScriptId id);

/// Whether the move state is an off-ground one (air, glide or wall).
bool is_off_ground_move(const world::World& world, world::ScriptId player);

/// Adds a correction to a fading offset at `now_ms`: the shown rest of the old one less the
/// correction, with the new kind and duration; nothing for a zero correction, cleared when the
/// correction or the result is longer than 10 m.
void offset_push(FadingOffset<schema::Vec3>& offset, schema::Vec3 correction, std::uint64_t now_ms,
                 std::uint64_t kind, double duration_ms);

/// Keeps `started_emote` on the emote the press state plays: replaced when the id or the start
/// time differ (a NaN start always does), kept while nothing plays.
void note_started_emote(ClientWorld& cw);

/// The check after a snapshot of `tick` acknowledging input `ack`, at host time `now_ms`;
/// `view_before` is the local player's drawn position before the snapshot. Runs only while
/// the local player is joined.
void reconcile(ClientWorld& cw, std::uint32_t tick, std::uint32_t ack, std::uint64_t now_ms,
               std::optional<schema::Vec3> view_before);

}  // namespace morva::client
