#pragma once
// What one playtest bot sees in one tick: `see_world` gathers it from the world (components,
// rays and sphere casts, every one ignoring the bot's own entity) and from the blocks' queries
// made for bots, in a fixed order, and changes nothing. The view is a plain value the bot's
// routines read without touching the world. Positions are metres (y up); yaw 0 faces −Z.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "morva/morva-playtest/sight/bot_queries.h"
#include "morva/morva-world/actions/press_layout.h"

namespace morva::playtest {

/// Where a tutorial card points: its kind byte (6: a menu choice, 1: an action to press), a
/// text, an entity (resolved from its scene name; absent when the name names nothing) or a
/// point, as the kind uses them.
struct TutorialPointer {
    std::uint8_t kind = 0;
    std::string text;
    std::optional<ScriptId> entity;
    std::optional<Vec3> point;
    bool operator==(const TutorialPointer&) const = default;
};

/// The tutorial card a player sees.
struct TutorialCard {
    std::string tutorial;
    std::vector<std::string> texts;
    TutorialPointer pointer;
    /// 1-based.
    std::uint32_t step = 1;
    std::uint32_t steps = 0;
    bool skippable = false;
    bool dim = false;
    bool operator==(const TutorialCard&) const = default;
};

/// A trade as a bot answers it.
struct TradeOffer {
    std::string id;
    /// 0: offering, 3: confirming; others wait.
    std::uint8_t stage = 0;
    /// The number of an item the bot may offer, when it has one.
    std::optional<std::int64_t> offer_item;
    /// The bot's own offer is still empty.
    bool own_offer_empty = true;
    bool operator==(const TradeOffer&) const = default;
};

/// Another joined player as a bot sees it.
struct SeenPlayer {
    Vec3 position;
    std::optional<std::string> team;
    bool operator==(const SeenPlayer&) const = default;
};

/// The bot on its feet.
struct FootView {
    /// The movement state name; "walk" when there is none.
    std::string state = "walk";
    std::vector<std::string> moves;
    /// Walkable ground of the ground fan, in fan order.
    std::vector<Vec3> ground_points;
    /// Hits of the 8 wall rays, in ray order.
    std::vector<Vec3> wall_points;
    /// Height (m) of the ground under the bot.
    std::optional<float> ground_below;
    /// Height (m) of the ground 0.9 m ahead along the yaw.
    std::optional<float> ground_ahead;
    Vec3 velocity;
    std::uint32_t jumps = 0;
    /// The position 0.9 m down.
    Vec3 feet;
    /// The ground ahead is at most 1.2 m below the feet.
    bool step_safe = false;
    bool operator==(const FootView&) const = default;
};

/// The vehicle the bot sits in.
struct SeatView {
    Vec3 position;
    float heading = 0.0f;
    /// m/s, negative in reverse.
    float speed = 0.0f;
    /// The bot holds the driver's seat.
    bool driving = false;
    bool operator==(const SeatView&) const = default;
};

/// The build ghost as a place press carries it: the held piece (or the piece being moved), the
/// point (mm) and the build block's orientation bytes (index, face, turn).
using GhostView = world::PlacePress;

/// Which of sight's costlier casts and queries a caller wants (one flag per byte).
namespace sight {
inline constexpr std::uint32_t look_ahead = 1u << 0;
inline constexpr std::uint32_t probe_walls = 1u << 8;
inline constexpr std::uint32_t want_clearance = 1u << 16;
inline constexpr std::uint32_t full_sight = 1u << 24;
}  // namespace sight

/// Everything one bot may know this tick.
struct BotView {
    Vec3 position;
    float yaw = 0.0f;
    std::uint32_t tick = 0;
    std::uint32_t tick_hz = 0;
    /// Bit i of a held-action mask stands for actions[i].
    std::vector<std::string> actions;
    std::vector<SeenPlayer> others;
    std::vector<Vec3> hostile_npcs;
    std::optional<std::string> team;
    std::vector<Vec3> disguise_props;
    std::vector<std::string> usable_abilities;
    std::vector<Vec3> press_points;
    std::vector<Vec3> plate_points;
    std::vector<Vec3> egg_stands;
    std::vector<Vec3> free_vehicles;
    std::vector<Vec3> grabbables;
    /// 8 free distances (m) around the bot, or empty when not cast.
    std::vector<float> clearance;
    std::vector<std::string> emotes;
    std::vector<std::uint8_t> move_item_slots;
    std::optional<FootView> on_foot;
    std::optional<SeatView> vehicle;
    std::optional<TutorialCard> tutorial;
    std::optional<Vec3> tutorial_target;
    std::optional<Vec3> waypoint_step;
    std::optional<GhostView> build_ghost;
    std::optional<TradeOffer> trade;
    bool building = false;
    bool can_press = false;
    bool carrying = false;
    bool carried = false;
    bool combat = false;
    bool spectating = false;
    bool ready_wanted = false;
    bool operator==(const BotView&) const = default;
};

/// How many casts one `see_world` made.
struct CastCounts {
    std::uint32_t rays = 0;
    std::uint32_t sphere_casts = 0;
    bool operator==(const CastCounts&) const = default;
};

/// The bot's view of the world this tick; never fails (a missing component or block gives the
/// empty or absent value). `counts`, when given, adds up the casts made.
BotView see_world(const world::World& world, ScriptId bot, float yaw, std::uint32_t tick,
                  const std::vector<std::string>& actions, std::uint32_t switches,
                  CastCounts* counts = nullptr);

/// An independent copy.
BotView clone_bot_view(const BotView& view);

}  // namespace morva::playtest
