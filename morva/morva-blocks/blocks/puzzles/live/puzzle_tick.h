#pragma once
// The puzzles block's `evaluate` system: one puzzle tick after physics. It keeps the board in
// step with the scene's graph, brings saved nodes back from their world flags, turns the tick's
// routed presses on buttons, levers and keyholes into input changes, evaluates every node,
// raises `Changed`, `Solved`, `Pressed` and `Refused`, tints the inputs (and sinks the plates)
// to show their state, and drives the wired parts. It never fails: whatever is missing makes
// the step that needs it do less. A quiet puzzle writes nothing to the world.

#include "morva/morva-world/world.h"

namespace morva::blocks {

/// One puzzle tick.
void puzzles_evaluate(world::World& world);

}  // namespace morva::blocks
