#pragma once
// What the puzzles block does to the world outside its board: the world's board, forcing a node on
// or off, keeping and clearing saved nodes' world flags through the save block, resetting every
// puzzle, and driving a wired part's target (doors through the doors block, moving parts through
// the effects block's tween, lights, visibility, droppers, emitters and spawners). Other blocks are
// called by name; their answers are dropped, and an absent block answers as absent.

#include <span>

#include "morva/morva-blocks/blocks/puzzles/puzzle_board.h"
#include "morva/morva-world/world.h"

namespace morva::blocks {

/// The world's board, where it is held (made empty on first use). Every writer works on it in
/// place; none of them runs inside another.
Board& puzzle_board(world::World& world);

/// Forces a node on or off: a Button is pressed (or its press cleared), a Lever's `on` or a
/// Keyhole's `used` written, a Plate, Timer or Gate latched, a Sequence done or not, a Counter
/// counted to its target or to 0; turning a saved node off clears its world flag.
void set_node(world::World& world, Board& board, const PuzzleNode& node, bool on);

/// Latches the node on and stores its world flag through the save block.
void set_world_flag(world::World& world, Board& board, const PuzzleNode& node);

/// Every node back to its reset state: levers to their origin, keyholes unused, timers showing
/// nothing, saved nodes' world flags cleared, flashes gone. Nothing is raised here.
void reset_puzzles(world::World& world);

/// The block's event hook: a `rounds` Started among the events resets every puzzle once,
/// unless `reset_on_round` is false.
void reset_on_round_start(world::World& world, std::span<const BlockEvent> events);

/// Drives one wired part's target for the node's output `on`.
void apply_wire(world::World& world, const std::map<ScriptId, PartOrigin>& origins,
                const Wire& wire, bool on);

/// Asks the doors block to lock or unlock the door.
void lock_door(world::World& world, ScriptId door, bool locked);

/// Undoes a part's old wiring: its target back off when it was applied on, and a door an
/// "open" wire had locked unlocked.
void unwire_part(world::World& world, Board& board, const Wire& old);

}  // namespace morva::blocks
