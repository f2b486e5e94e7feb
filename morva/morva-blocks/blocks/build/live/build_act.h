#pragma once
// The build block's system `act`, once a tick before physics: plots offered and auto-claimed,
// the `rotate` and `build` presses with each builder's `Building` (the ghost others see), the
// place, move and remove requests clients send in their input, the held `remove`, and then the
// restore and save steps of build persistence.

#include "morva/morva-world/world.h"

namespace morva::blocks {

/// Ticks a held `remove` takes at a tick rate: half a second, rounded half away from zero.
std::uint32_t remove_hold_ticks(std::uint32_t tick_hz);

/// The system.
void build_act(world::World& world);

}  // namespace morva::blocks
