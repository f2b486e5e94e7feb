#pragma once
// The navigation block's mark calls: places marked for everyone (`mark`, `unmark`), one
// player's own marks (`markFor`, `unmarkFor`, at most 16, one per entity, in the order first
// made), revealing the hidden markers inside a part (`reveal`, at most 256 revealed), and the
// entity-destroyed hook that keeps players' marks free of gone entities.

#include <expected>
#include <span>
#include <string>

#include "morva/morva-blocks/blocks/navigation/live/nav_state.h"
#include "morva/morva-blocks/descriptor.h"

namespace morva::blocks {

/// The spec in four arguments from `start`: icon, a list with an optional colour, label and a
/// kind text that must be "poi", "objective" or "hidden".
std::expected<MarkSpec, std::string> read_mark_spec(std::span<const Value> args, std::size_t start);

BlockCallResult mark_call(world::World& world, std::span<const Value> args);
BlockCallResult unmark_call(world::World& world, std::span<const Value> args);
BlockCallResult mark_for_call(world::World& world, std::span<const Value> args);
BlockCallResult unmark_for_call(world::World& world, std::span<const Value> args);
BlockCallResult reveal_call(world::World& world, std::span<const Value> args);

/// Drops the destroyed entity from every joined player's own marks and revealed list.
void navigation_entity_destroyed(world::World& world, ScriptId entity);

}  // namespace morva::blocks
