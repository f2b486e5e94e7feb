#pragma once
// A client's input as the world's control input.

#include "dravo/dravo-net/client_message.h"
#include "morva/morva-world/control_input.h"

namespace dravo::server {

/// The world's form of a client's input: stick, view, buttons, held keys and the input's
/// sequence number; a tap action becomes a tap press and a slot action an equip press. The
/// world sanitises it when it is stored.
morva::world::ControlInput control_input_of(const net::InputState& state);

}  // namespace dravo::server
