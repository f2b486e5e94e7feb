#pragma once
// Moving a part for another block (doors, puzzles): through the effects block's `tween` when it
// takes the move, else at once.

#include "morva/morva-world/world.h"

namespace morva::blocks {

/// Asks the effects block's `tween` to move the part to `position` over `seconds` (every other
/// option absent: `in_out`, `once`, no turn); on any answer but true (the tween limit, a
/// refusal) sets the part's `Transform` position at once, at the field the effects block's
/// context found. A refused position edit is dropped; a world without the effects block (no
/// game's, which always has it) moves nothing.
void tween_part_to(world::World& world, ScriptId part, schema::Vec3 position, float seconds);

}  // namespace morva::blocks
