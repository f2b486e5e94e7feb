#pragma once
// The one place where a player's input changes shape between the wire and the world: the
// client message's `InputState` (what a browser or the in-process client sends) and the
// world's `ControlInput` (what the server queues and the move reads, and what a client
// predicts with). Presses travel as the wire's one-shot actions:
//   equip (slot)              <-> action 0 `Slot`
//   emote wheel (position)    <-> action 1 `Press`
//   build placement           <-> action 2 `Cell` (the move flag and the face packed as the
//                                 kind, point, placeable row as a, turn as b, the moved
//                                 piece)
//   drag                      <-> action 3 `Point` (pointer point, dragged entity, drop
//                                 target present as the flag, phase as x and the drop
//                                 target's two halves as y and z; the grab point stays home)
//   piece removal             <-> action 4 `Amount` (the piece)
//   tap                       <-> action 5 `Tap` (normal as the extra point)
// The wire's `jump` is the held button: the world reads it as both the press and the hold.

#include "dravo/dravo-net/messages/client_message.h"
#include "morva/morva-world/input/control_input.h"

namespace morva::world {

/// The world's form of a wire input; the world sanitises it when it queues it.
ControlInput control_input_from_wire(const dravo::net::InputState& state);

/// The wire form of a world input.
dravo::net::InputState wire_input_of(const ControlInput& input);

/// The input as the server will read it after its trip over the wire: a client predicts with
/// this, so that its own move and the server's read the same values.
ControlInput as_sent(const ControlInput& input);

}  // namespace morva::world
