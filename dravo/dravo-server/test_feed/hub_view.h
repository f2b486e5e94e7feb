#pragma once
// What the room hands the test-control hub: the world view (every replicated entity with its
// fields in their plain form) and the hookup of the line feed and the room to the hub.

#include <cstdint>

#include "dravo/dravo-testctl/hub.h"
#include "dravo/dravo-testctl/messages.h"
#include "morva/morva-world/world.h"

namespace dravo::server {

struct Room;

/// The world as a `View`: the entities of a full replication snapshot, in snapshot order.
testctl::hub::View world_view(const morva::world::World& world);

/// Sends the hub a world view when one is attached and the world's tick is a multiple of the
/// feed's view interval.
void send_hub_view(Room& room);

/// Attaches the hub to the room: every feed line goes to it as a server event, and the lines
/// printed before (the room's load warnings) reach every tool that connects later as well.
void attach_test_hub(Room& room, testctl::TestHub hub);

}  // namespace dravo::server
