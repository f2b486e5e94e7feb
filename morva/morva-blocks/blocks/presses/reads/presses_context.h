#pragma once
// What the presses block reads and writes of a player, shared with a client's prediction: the
// player's press clock (`PressClock`), the interaction move of the part the player aims at and
// whether the player's movement state counts as off the ground.

#include <optional>
#include <span>
#include <vector>

#include "morva/morva-blocks/blocks/presses/action_entries.h"
#include "morva/morva-world/blocks/block_context.h"
#include "morva/morva-world/world.h"

namespace morva::blocks {

/// The presses block's context in a world (below the behaviour, as a client's prediction reads
/// the same components); built once per world when its blocks are set and never changed after.
struct PressesContext {
    world::KindIndex press_clock = 0, interact_move = 0;
    world::EventHandle pressed, refused;
};

/// Builds the context of the world's presses block.
PressesContext resolve_presses_context(world::ContextResolver& r);

/// The world's presses context; null when the game does not use the block.
inline const PressesContext* presses_context(const world::World& world) {
    return world::block_context<PressesContext>(world);
}

/// How far a player reaches an `InteractMove` part (m).
inline constexpr float interaction_move_reach = 4.0f;

/// The player's `PressClock` as (key, ready time) items: key i is item i of `ids` (the empty
/// text when that item is no text), its time item i of `ready` when a number, else 0, held to
/// the field's range. Empty without the kind or the component.
std::vector<PressClockItem> press_clock_of(const world::World& world, ScriptId player);

/// Replaces the player's whole `PressClock` with the items, only when they differ from the
/// stored ones (length, keys in order, times exactly); nothing without the kind. A refused edit
/// is dropped.
void set_press_clock(world::World& world, ScriptId player, std::span<const PressClockItem> clock);

/// The entry of the `InteractMove` part the player aims at within 4 m: key "p" and the part's
/// id, no condition, its `move` (the neutral move when absent) and its `cooldown` (0 unless a
/// number above 0). None when nothing such is aimed at.
std::optional<PressEntry> interact_move_of(const world::World& world, ScriptId player);

/// Whether the player's movement state is "air", "wall" or "glide".
bool is_off_ground_move(const world::World& world, ScriptId player);

}  // namespace morva::blocks
