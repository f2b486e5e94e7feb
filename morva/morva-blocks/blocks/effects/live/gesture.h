#pragma once
// Gestures: the act a player or NPC plays ("cast", "raise", "slam", "strike", "flinch") and
// when it was last hurt, stamped in its `Gesture` component for every client to play from
// world time. A new act keeps the hurt stamp; a hit keeps the act.

#include <optional>
#include <span>
#include <string_view>

#include "morva/morva-blocks/blocks/effects/effects_records.h"
#include "morva/morva-blocks/descriptor.h"

namespace morva::blocks {

/// The figure's `Gesture`; none without the kind or the component.
std::optional<GestureRecord> gesture_of(const world::World& world, ScriptId entity);

/// Writes the whole `Gesture`: the id cut to 16 bytes on a character boundary, the times clamped
/// to 0 to 10^9. A refused edit is dropped.
void set_gesture(world::World& world, ScriptId figure, std::string_view id, double at, double hurt);

/// Whether the entity is a figure: it holds `Player` or `Npc`.
bool is_figure(const world::World& world, ScriptId entity);

/// Starts the act on a figure now, keeping its hurt stamp; nothing for another entity.
void play_gesture(world::World& world, ScriptId figure, std::string_view act);

/// `gesture` (figure, act) → whether the act started.
BlockCallResult gesture_call(world::World& world, std::span<const Value> arguments);

}  // namespace morva::blocks
