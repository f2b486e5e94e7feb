#pragma once
// What a client draws for its own player from the respawn block: the death screen (killer,
// countdown, respawn button, round wait, watched player) or, alive, protection and checkpoint
// progress for the toast. A read of the world; it changes nothing.

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "morva/morva-world/world.h"

namespace morva::blocks {

struct AliveView {
    bool is_protected = false;
    std::int64_t checkpoint = 0;
    std::int64_t reached = 0;
    bool toasts = true;
    bool operator==(const AliveView&) const = default;
};

struct DeadView {
    std::optional<std::string> killer_name;
    std::optional<std::string> target_name;
    std::optional<std::string> title;
    std::optional<std::string> waiting_text;
    std::optional<ScriptId> killer;
    double seconds_left = 0;
    double death_cam_seconds = 0;
    bool button = false;
    bool ready = false;
    bool round_running = false;
    bool watching = false;
    std::optional<ScriptId> spectating;
    std::int64_t checkpoint = 0;
    std::int64_t reached = 0;
    bool is_protected = false;
    bool toasts = true;
    bool operator==(const DeadView&) const = default;
};

/// Nothing (no `Respawn`), the alive form or the dead form.
using DeathScreenView = std::variant<std::monostate, AliveView, DeadView>;

/// The view for the player at world time `now` (s).
DeathScreenView death_screen_view_of(const world::World& world, ScriptId player, double now);

/// A player's name from its `Player`, else the name the npcs block shows for an NPC; "someone"
/// for anything else (an entity that is gone included).
std::string display_name_of(const world::World& world, ScriptId entity);

}  // namespace morva::blocks
