#pragma once
// Server-side sprite playback: the sprites block's play, flip and check calls, its Finished
// event and the per-tick `sprites.finish` system that ends due plays marked by `Pending`. A
// client script (a mirror world) changes only sprites of entities it spawned itself.

#include <string>

#include "morva/morva-world/world.h"

namespace morva::world::scene {

/// The end of a play that has one (server worlds only).
struct Pending {
    /// The animation played.
    std::string name;
    /// World time the play started and ends (s).
    double started = 0.0;
    double end = 0.0;
};

/// `play(entity, name, once, speed)`.
blocks::BlockCallResult sprites_play(World& world, ValueList args);
/// `flip(entity, x, y)`.
blocks::BlockCallResult sprites_flip(World& world, ValueList args);
/// `check(entity)`: the sprite's problems, at most 16 texts of at most 240 bytes.
blocks::BlockCallResult sprites_check(World& world, ValueList args);
/// Ends every play whose end has come: a once play goes back to what played before, and
/// ("sprites", "Finished", [entity, animation]) is queued; a stale `Pending` is dropped.
void sprites_finish(World& world);

/// World time (s): the tick over the tick rate.
double world_time(const World& world);

}  // namespace morva::world::scene
