#pragma once
// The room tick's save traffic: the player saves fetched for joining players are loaded into
// the save block, the final saves of players who left are queued for the writer, and the world
// is autosaved when the save block's period has passed. It only queues; the writer writes.

#include <cstdint>

namespace dravo::server {

struct Room;

/// One tick's saves (nothing without the room's saves). Its lines ("error: loading {}'s data:
/// {}", "autosaved") come out together after the work, in the order they were made.
void tick_saves(Room& room, std::uint64_t now_unix);

/// Before a rebuild drops the running game: queues the final save of every player it takes
/// out (those who left and those still in it) and forgets their save names.
void queue_final_saves(Room& room);

}  // namespace dravo::server
