#pragma once
// The platform pass: once a tick, between the save traffic and the routing of outputs, the room
// applies what the platform services' tasks sent back, takes the work the blocks queued and
// starts new tasks for it — billboard, account pairs, leaderboards, trades, commerce, in this
// order. It never waits and never fails.

#include <cstdint>
#include <vector>

#include "dravo/dravo-server/commerce/service_links.h"

namespace dravo::server {

struct Room;

/// One pass; `tick` is the room's tick count, given with every line fed.
void serve_platform_requests(Room& room, std::uint32_t tick);

/// (account, character entity) of every session joined with a platform account, in connection
/// order, into `out` (cleared first).
void list_account_pairs(const Room& room, std::vector<AccountPair>& out);

}  // namespace dravo::server
