#pragma once
// What the build block does to the world with pieces: the request gate, placing (checks,
// payment, spawn, `Placed`), the spawn itself (also the restore's), removing (owner and visitor
// rules, the item or part of the price back, `Removed`), refusals as `Refused` events, and the
// piece a player aims at. Payments and refunds go to the currency block's and the inventory
// block's calls by name, so a game without them simply cannot pay.

#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "morva/morva-blocks/blocks/build/live/placeables.h"
#include "morva/morva-blocks/blocks/build/reads/build_checks.h"

namespace morva::blocks {

/// A piece's `Placed` as the rules read it: its placeable id and its live owner.
struct PlacedInfo {
    /// Empty when the field is not text.
    std::string placeable;
    /// The owner while it is an entity that still exists.
    std::optional<ScriptId> owner;
};

/// The entity's `Placed`; none when it holds none.
std::optional<PlacedInfo> placed_of(const world::World& world, ScriptId entity);

/// Admits at most 10 requests of a player in any `tick_hz` consecutive ticks; a refused request
/// is not counted. False for an id that names no entity.
bool admit_build_request(world::World& world, ScriptId player);

/// Spawns the piece at the pose (`Transform`, `Part`, `Placed`, `Saved` without plots when the
/// save block is there, then the placeable's component lines); none when the world refuses it
/// or a kind it needs is missing. Nothing is checked, paid or announced.
std::optional<ScriptId> spawn_piece(world::World& world, ScriptId player, const Placeable& placeable,
                                    const PiecePose& pose);

/// Places a piece for the player: the placing checks, the payment, the spawn, `Placed` and the
/// build marked changed. A refusal fires `Refused`; a spawn the world refuses after payment
/// gives the payment back and is refused with `limit`.
std::expected<ScriptId, RefusalReason> place_piece(world::World& world, ScriptId player,
                                                   const Placeable& placeable,
                                                   const PiecePose& pose);

/// Fires `Refused` with the reason's name.
void emit_refused(world::World& world, ScriptId player, std::string_view placeable,
                  RefusalReason reason);

/// A player's removal of a piece: visitors are refused, another owner's piece is refused, the
/// owner gets the item back (refused with `full` when the bag takes none) or the refund share of
/// the current price; a piece without a live owner is anyone's to remove, for nothing.
void remove_by_player(world::World& world, ScriptId player, ScriptId piece);

/// Fires `Removed` (the live owner, else `remover`, else nil) and destroys the piece; false for
/// an entity without `Placed`.
bool remove_piece(world::World& world, ScriptId piece, std::optional<ScriptId> remover);

/// The piece the player's aim meets within the build range; none when it meets no piece.
std::optional<ScriptId> aimed_piece(const world::World& world, ScriptId player);

}  // namespace morva::blocks
