#pragma once
// What a playtest bot keeps between ticks: its timers (bot ticks), its two seeded generators,
// its personality (skill, reaction time, clock offset, style), its toggled presses, its
// exploration memory and its menu-answering state. `new_bot_state` makes one from a seed, so a
// bot with the same seed in the same world repeats its choices; `new_fill_bot_state` is the
// same state marked as one of a live room's fill bots.

#include <array>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "morva/morva-playtest/state/terms.h"
#include "morva/morva-world/input/control_input.h"

namespace morva::playtest {

/// A remembered spot and the bot tick until which it is remembered.
struct SpotMark {
    Vec3 position;
    std::uint32_t until = 0;
    bool operator==(const SpotMark&) const = default;
};

/// Keeps only the marks with now < until.
void prune_marks(std::vector<SpotMark>& marks, std::uint32_t now);

/// A cell of exploration space: 3 m wide in x and z, 1.5 m high.
using Cell = std::tuple<std::int32_t, std::int32_t, std::int32_t>;

/// The cell of a point (each coordinate floored and saturated to 32 bits, NaN as 0).
Cell cell_of(Vec3 point);

/// The fall state the exploration keeps of its last call.
struct FallWatch {
    Vec3 position;
    /// 0: not falling onto seen ground, 1: falling onto seen ground, 2: never recorded.
    std::uint8_t state = 2;
    std::optional<float> ground = std::nullopt;
};

/// Where exploration has been and what it aims for.
struct ExploreMemory {
    /// The last 400 cells the feet were in, oldest first.
    std::vector<Cell> visited;
    /// The same cells for lookups.
    std::set<Cell> visited_set;
    /// Novel ground seen while walking, at most 64, one per cell, oldest first.
    std::vector<Vec3> frontier;
    std::vector<Vec3> seen_ground;
    std::vector<Vec3> seen_walls;
    std::optional<std::uint32_t> seen_at;
    /// Floor heights (m) that ended in a sudden long move.
    std::vector<float> hazard_heights;
    std::optional<std::uint32_t> cell_sampled_at;
    std::optional<float> grounded_feet_y;
    std::optional<Vec3> explore_target;
    /// Horizontal unit vector toward the last chosen target.
    std::optional<Vec3> explore_heading;
    std::uint32_t replan_at = 0;
    std::uint32_t misses = 0;
    bool turn = false;
    float turn_yaw = 0.0f;
    std::uint32_t turn_until = 0;
    FallWatch fall_watch;
};

/// A goal point and the bot tick it was last seen.
struct RememberedGoal {
    Vec3 point;
    std::uint32_t tick = 0;
};

/// A grabbable being approached and since when.
struct GrabMark {
    Vec3 position;
    std::uint32_t since = 0;
};

/// The last stuck sample.
struct StuckCheck {
    std::uint32_t tick = 0;
    Vec3 position;
};

/// Seconds of reaction (s) and the rest of a bot's personality.
struct BotState {
    std::vector<SpotMark> pressed_spots;
    std::vector<SpotMark> dropped_grabbables;
    /// At most 24.
    std::vector<Vec3> failed_hops;
    /// At most 24.
    std::vector<Vec3> fall_spots;
    std::optional<Vec3> steer_last_pos;
    std::optional<Vec3> hop_target;
    std::optional<std::uint32_t> hop_wait_since;
    std::optional<std::uint32_t> step_wait_since;
    std::optional<Vec3> wall_dir;
    std::optional<RememberedGoal> remembered_goal;
    std::uint32_t next_jump_at = 0;
    std::uint32_t own_press_until = 0;
    std::uint8_t jump_toggle = 0;
    std::uint8_t needs_hop = 0;
    ExploreMemory explore;
    /// At most 4.
    std::vector<SpotMark> ignored_opponents;
    std::optional<std::uint32_t> occluded_since;
    std::optional<Vec3> last_pos;
    std::optional<std::string> card_id;
    std::uint32_t card_step = 0;
    std::uint32_t card_since = 0;
    std::optional<std::string> card_skip;
    bool card_skip_sent = false;
    std::optional<std::string> card_hint;
    std::optional<std::string> pending_emote;
    std::optional<std::string> trade_reply;
    std::optional<Vec3> anchor;
    std::optional<Vec3> anchor_last_pos;
    std::optional<Vec3> wander_point;
    std::optional<std::uint32_t> vehicle_exit_at;
    std::optional<std::uint32_t> arrived_since;
    std::optional<Vec3> last_press_pos;
    std::optional<std::uint32_t> carry_since;
    std::optional<std::uint32_t> trade_since;
    std::optional<std::uint32_t> threat_since;
    std::uint64_t noise_rng = 0;
    float yaw_noise = 0.0f;
    float pitch_noise = 0.0f;
    /// Smoothed noise (yaw, pitch) and the noise being approached (rad).
    std::array<float, 2> noise{};
    std::array<float, 2> noise_goal{};
    std::uint32_t noise_goal_until = 0;
    float strafe = 0.0f;
    std::uint32_t strafe_until = 0;
    std::uint32_t next_pause_at = 0;
    std::uint32_t pause_until = 0;
    float look_offset = 0.0f;
    std::uint32_t jump_hold_until = 0;
    std::optional<world::Press> queued_action;
    /// 0.35 to 0.95.
    float skill = 0.0f;
    /// Seconds before the bot reacts to an opponent.
    float reaction_time = 0.0f;
    /// Seconds the bot's own clock runs ahead of the world's.
    float clock_offset = 0.0f;
    /// 0 to 3.
    std::uint8_t style = 0;
    std::uint64_t rng = 0;
    std::optional<StuckCheck> stuck_check;
    std::optional<GrabMark> grab_mark;
    std::uint32_t menu_id = 0;
    std::uint32_t menu_seen_at = 0;
    std::uint8_t menu_answered = 0;
    /// 2 means "no menu".
    std::uint8_t menu_own = 2;
    std::uint32_t wander_until = 0;
    /// 0 means not armed.
    std::uint32_t next_action_at = 0;
    std::uint32_t vehicle_reentry_at = 0;
    std::uint32_t last_press_at = 0;
    std::uint32_t next_emote_at = 0;
    std::uint32_t next_trade_reply_at = 0;
    bool stuck = false;
    std::uint8_t primary_toggle = 0;
    std::uint8_t tag_toggle = 0;
    std::uint8_t vehicle_toggle = 0;
    std::uint8_t pickup_toggle = 0;
    std::uint8_t struggle_toggle = 0;
    bool deferred_interact = false;
    bool fill_bot = false;
};

/// A fresh state whose generators and personality come from the seed.
BotState new_bot_state(std::uint64_t seed);

/// `new_bot_state` marked as a live room's fill bot.
BotState new_fill_bot_state(std::uint64_t seed);

/// The bot tick: the view's tick plus round(clock_offset × rate), wrapping at 32 bits.
std::uint32_t bot_now(const BotState& bot, std::uint32_t tick, std::uint32_t tick_hz);

/// Novelty of a point to the bot: 0 in a visited cell, else 1 / (1 + visited neighbours).
float cell_novelty(const BotState& bot, Vec3 point);

}  // namespace morva::playtest
