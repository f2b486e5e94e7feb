#pragma once
// The balls block's script calls, which change fields the next `roll` tick reads, and its
// destroy hook, which keeps `BallsState` free of entities that are gone.

#include "morva/morva-blocks/descriptor.h"

namespace morva::blocks {

/// `push(ball, velocity)`: adds to the ball's stored velocity.
BlockCallResult balls_push(world::World& world, ValueList args);
/// `place(ball, position)`: puts the ball there at rest and forgets its bumper contacts.
BlockCallResult balls_place(world::World& world, ValueList args);
/// `flip(flipper, raised)`: sets the flipper's `raised`.
BlockCallResult balls_flip(world::World& world, ValueList args);

/// Drops the entity's contacts, trigger pairs and rest pose. A ball destroyed inside a trigger
/// box leaves it: `Leave` is raised and the trigger's `balls` lowered.
void forget_balls_entity(world::World& world, ScriptId entity);

}  // namespace morva::blocks
