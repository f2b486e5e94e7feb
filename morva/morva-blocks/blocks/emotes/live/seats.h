#pragma once
// Seats: players sit on parts that carry `Sittable`. Sitting is the looping "seated" emote with
// the seat kept in its `part`, so standing up is stopping that emote. The interact press sits
// down on the aimed seat or the nearest free one ahead and stands up again; scripts use `sit`
// and `stand`.

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "morva/morva-blocks/descriptor.h"

namespace morva::blocks {

/// The game uses the emotes block and its `sit` setting is on.
bool seats_enabled(const world::World& world);

/// The press handler right after the vehicles' seat: "Stand" while seated, "Sit" when the player
/// aims at a free seat within reach.
std::optional<std::string> sit_press(const world::World& world, ScriptId player);

/// The last press handler: "Sit" when a free seat is near and ahead, unless already seated.
std::optional<std::string> sit_press_nearby(const world::World& world, ScriptId player);

/// The seats other figures than `except` occupy, in ascending figure order.
std::vector<ScriptId> occupied_seats(const world::World& world, std::optional<ScriptId> except);

/// Where a figure sits on the seat, and the facing (rad) the seat gives it.
struct SeatPoint {
    schema::Vec3 position;
    float facing = 0;
};

/// The seat's point; none without `Sittable`, `Transform` or `Part`.
std::optional<SeatPoint> seat_point(const world::World& world, ScriptId seat);

/// The closest free seat within 3 m and 60° of the player's look (or right beside it).
std::optional<ScriptId> nearest_free_seat(const world::World& world, ScriptId player);

/// Seats the player (moved onto the seat point, `Sat` announced); false when it cannot sit
/// there, and then the player stays where it was.
bool sit_on(world::World& world, ScriptId player, ScriptId seat);

/// The seat step of the "emotes" system: every player of `players` (the joined players) whose
/// press the sit kind claimed stands up or sits down.
void seat_presses(world::World& world, std::span<const ScriptId> players);

/// The calls `sit` and `stand`.
BlockCallResult emotes_sit_call(world::World& world, std::span<const Value> args);
BlockCallResult emotes_stand_call(world::World& world, std::span<const Value> args);

}  // namespace morva::blocks
