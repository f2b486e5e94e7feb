#pragma once
// The puzzles block's script calls: `state`, `set`, `pulse`, `reset`, `wire` and `ui`.

#include "morva/morva-blocks/descriptor.h"

namespace morva::blocks {

/// `state(id)`: the node's output.
BlockCallResult puzzles_state(world::World& world, ValueList args);
/// `set(id, value)`: forces the node on or off.
BlockCallResult puzzles_set(world::World& world, ValueList args);
/// `pulse(id)`: the node on for one evaluation.
BlockCallResult puzzles_pulse(world::World& world, ValueList args);
/// `reset()`: every puzzle reset.
BlockCallResult puzzles_reset(world::World& world, ValueList args);
/// `wire(part, input, action, value)`: the part follows the node `input` from the next tick.
/// The new `Wired` is written before the old wiring is undone, so a refused edit changes
/// nothing.
BlockCallResult puzzles_wire(world::World& world, ValueList args);
/// `ui()`: the block's `ui` setting.
BlockCallResult puzzles_ui(world::World& world, ValueList args);

}  // namespace morva::blocks
