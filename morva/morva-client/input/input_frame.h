#pragma once
// The client's outgoing half, once per client frame (a host calls it once per server tick):
// the frame's control input is completed (the action list it refers to, the tick the view
// shows, the queued input events), the local player's move is predicted one step and recorded
// in the input history, the spectating camera moves on, and the frame's messages come back:
// `SetActions` when the declared actions changed, then `SendInput`. The input is predicted and
// sent as the server will read it after its trip over the wire (`world::as_sent`).

#include <cstdint>
#include <vector>

#include "morva/morva-client/session.h"

namespace morva::client {

/// At most this many input events wait for a free input.
inline constexpr std::size_t event_queue_limit = 8;

/// The frame step at the host's time `now_ms`: `input_step` with the use-now flag set.
std::vector<ClientOutput> input_frame(ClientSession& session, world::ControlInput input,
                                      std::uint64_t now_ms);

/// The frame step; without the use-now flag the render clock's own sample time stands in for
/// `now_ms`. Nothing happens, and nothing is sent, unless the session plays in a client world.
std::vector<ClientOutput> input_step(ClientSession& session, world::ControlInput input,
                                     bool use_now, std::uint64_t now_ms);

/// Puts an event into the input when its slot is free, else at the back of the event queue
/// while it holds fewer than 8, else drops it.
void push_event(ClientWorld& cw, world::ControlInput& input, const world::Press& event);

/// The server tick the view shows at `now_ms` by the render clock (use-now), or at the clock's
/// own sample time; at most the newest tick - 3, and 0 before any snapshot.
std::uint32_t view_tick(const RenderClock& clock, std::uint32_t tick_hz, bool use_now,
                        std::uint64_t now_ms);

/// The spectating camera: moves the followed player on with the primary (+1) or interact
/// (-1) press of this frame.
void spectate_step(ClientWorld& cw, const world::ControlInput& input,
                   const world::ControlInput& previous);

}  // namespace morva::client
