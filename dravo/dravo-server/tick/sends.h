#pragma once
// What the room tick sends after the game step: the game's outputs (remote events and UI
// messages) routed to the sessions they are meant for, on the reliable path, then every
// player's and spectator's world update with at most 32 of the tick's effect events, on the
// unreliable path.

#include <optional>
#include <vector>

#include "dravo/dravo-net/conn.h"
#include "morva/morva-world/effects/effect_event.h"
#include "morva/morva-world/ids.h"

namespace dravo::game {
struct TickOutput;
}

namespace dravo::server {

struct Room;

/// The first joined session, ascending, whose player's entity is `entity`.
std::optional<net::ConnId> session_of_entity(const Room& room, morva::world::ScriptId entity);

/// Routes the tick's outputs in order: remote events to one player's session, to every joined
/// session (chat lines) or to the whole audience; UI messages to their player's session, less
/// those the tick's later ones replace or that pass its bound of notices (`ui_to_send`). Remote
/// events for the server and outputs for entities without a session are dropped.
void route_outputs(Room& room, const game::TickOutput& out);

/// Sends each joined session its world update (unless it still waits for an acknowledgement)
/// with its effect events, then each spectator session the whole world's update. An update that
/// several sessions are sent is encoded once; each snapshot adds the session's own part.
void send_world_updates(Room& room, const std::vector<morva::world::EffectEvent>& effects);

}  // namespace dravo::server
