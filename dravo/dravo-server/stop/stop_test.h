#pragma once
// The hosted server's stop test after every tick (a hosted studio stops once no editor and no
// studio event has been seen for its idle limit, any other hosted server set to stop when
// empty once nobody has been joined for the set time), the tick's once-a-second check of the
// players line, and the list of the sessions that see the game. Inert on a local server: it never
// stops by the test and prints nothing.

#include <chrono>
#include <vector>

#include "dravo/dravo-net/conn.h"

namespace dravo::server {

struct Room;

/// True when the hosted stop rule says the server should stop now, by the room's clocks.
bool should_stop(Room& room);

/// The same with `now` for the wall clock (the studio rule reads the room's monotonic one).
bool should_stop(Room& room, std::chrono::system_clock::time_point now);

/// The sessions that joined or spectate, ascending.
std::vector<net::ConnId> audience_sessions(const Room& room);

/// Once a game second on a hosted server: prints the players line when the active accounts or
/// the spectating count changed since the tick last printed it.
void players_check(Room& room);

}  // namespace dravo::server
