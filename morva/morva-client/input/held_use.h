#pragma once
// The predicted use of what the local player holds: while the primary button is down, each
// frame on which the held weapon (or, at the press edge, the held item) is ready again counts
// one use, so that the view can show it before the server answers. The server decides what
// really happens.

#include <cstdint>

#include "morva/morva-world/input/control_input.h"

namespace morva::client {

struct ClientWorld;

/// The newest predicted use: when (s), the use count it made and the cooldown it started (s).
struct LocalUse {
    bool present = false;
    double at = 0;
    std::uint32_t count = 0;
    float cooldown = 0;
};

/// The held-item step of an input frame at `tick_hz`.
void held_item_use(ClientWorld& cw, const world::ControlInput& input, std::uint32_t tick_hz);

}  // namespace morva::client
