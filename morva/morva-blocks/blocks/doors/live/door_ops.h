#pragma once
// The doors block's behaviour: doors that a routed interact press opens and closes (refused on
// a door locked by someone else, or only reported with `auto` off), sliding sideways by their
// own width through a tween; doors bought with coins, locked, released and opened by calls; the
// doors a leaving player owned set free; and the door's press label.

#include <optional>
#include <string>

#include "morva/morva-blocks/descriptor.h"

namespace morva::blocks {

/// The one place where a door changes state: false when it has no `Door`, already stands so
/// (a door without a readable `open` counts as closed only for opening) or the write fails;
/// else writes `open`, slides the part by its width along its own x axis over 0.3 s (when it
/// has a `Transform` position and a `Part` size; from the running tween's target when one
/// moves it) and raises `Opened` or `Closed` with the player, or none when not `by_player`.
bool set_door_open(world::World& world, bool by_player, std::optional<ScriptId> player,
                   ScriptId door, bool open);

/// Clears the door's owner, then its lock; true when both writes went through.
bool release_door(world::World& world, ScriptId door);

/// The `doors` system: each joined player's routed door press, ascending ids.
void doors_system(world::World& world);

/// The player-left hook: every door the player owns is released.
void release_owned_doors(world::World& world, ScriptId player);

/// "Close" for an open door the player aims at within the block's `range` (3 m), else "Open";
/// none when no door is aimed at. A locked door still claims.
std::optional<std::string> door_press_label(const world::World& world, ScriptId player);

/// The script calls `buy`, `lock`, `release`, `setOpen` and `owner`.
BlockCallResult doors_buy(world::World& world, ValueList args);
BlockCallResult doors_lock(world::World& world, ValueList args);
BlockCallResult doors_release(world::World& world, ValueList args);
BlockCallResult doors_set_open(world::World& world, ValueList args);
BlockCallResult doors_owner(world::World& world, ValueList args);

}  // namespace morva::blocks
