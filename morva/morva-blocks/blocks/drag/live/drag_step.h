#pragma once
// The drag block's step: each joined player's drag input turned into holds, checked with the
// same rules of reach, view and acceptance the client uses. A held thing is marked `Lifted`
// (refreshed about ten times a second while the hand moves), the drop target under it is
// followed, and a hold ends by a drop or a cancel; pick-ups and target changes are limited to
// ten a second per player. The held entity itself never moves here.

#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

#include "morva/morva-blocks/descriptor.h"
#include "morva/morva-world/world.h"

namespace morva::blocks {

/// A player's hold (on its entity; scripts and replication never see it).
struct DragHold {
    bool over = false;
    ScriptId target = 0;
    /// A held point has arrived that `Lifted` does not show yet.
    bool pending = false;
    /// The latest held point (mm).
    std::array<std::int32_t, 3> point{};
    ScriptId entity = 0;
    /// The tick of the last `Lifted` write.
    std::uint32_t written = 0;
    bool operator==(const DragHold&) const = default;
};

/// The ticks of a player's accepted drag actions within the last second, oldest first.
struct Recent {
    std::deque<std::uint32_t> ticks;
};

std::optional<DragHold> drag_holding_of(const world::World& world, ScriptId player);
void set_drag_holding(world::World& world, ScriptId player, std::optional<DragHold> hold);

/// Ends the player's hold of the entity without a drop: `Cancelled`.
void cancel_drag(world::World& world, ScriptId player, ScriptId entity);

/// Whether the player may make another pick-up or target change now (counted when it may).
bool drag_rate_ok(world::World& world, ScriptId player);

/// The point (mm) in metres, pulled to within 64 m of the entity's position.
schema::Vec3 clamp_lift_point(const world::World& world, ScriptId entity,
                              std::array<std::int32_t, 3> point);

/// The `drag` system.
void drag_step(world::World& world);

/// `holding(player)`: the entity the player holds, or an empty entity.
BlockCallResult drag_holding_call(world::World& world, std::span<const Value> args);

}  // namespace morva::blocks
