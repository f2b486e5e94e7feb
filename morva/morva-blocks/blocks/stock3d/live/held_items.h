#pragma once
// What figures hold: the stock model in the hand (a script's pin, the armed weapon's model, the
// weapon's or the equipped item's item model), stamped once a tick into the replicated
// `Holding` with its equip, attack and reload motions, and the `hold` call that pins a model.

#include <optional>
#include <span>
#include <string>

#include "morva/morva-blocks/blocks/stock3d/reads/stock3d_context.h"
#include "morva/morva-world/blocks/block_context.h"
#include "morva/morva-world/world.h"

namespace morva::blocks {

/// The model a script pinned on a figure; kept on the entity only.
struct Pinned {
    std::string model;
};

/// `hold(figure, model)`: pins (or, with an empty model, unpins) and stamps the figure.
BlockCallResult stock3d_hold(world::World& world, std::span<const Value> args);

/// Brings one figure's `Holding` up to date.
void stamp_held(world::World& world, ScriptId figure);

/// The `held` system: every joined player, armed entity and holder of `Holding`, ascending.
void held_system(world::World& world);

/// Item uses and weapon shots of the step become attack motions.
void held_on_events(world::World& world, std::span<const BlockEvent> events);

}  // namespace morva::blocks
