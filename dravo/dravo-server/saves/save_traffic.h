#pragma once
// The room tick's save traffic: the player saves fetched for joining players are loaded into
// the save block, the final saves of players who left are queued for the writer, and the world
// is autosaved when the save block's period has passed. It only queues; the writer writes.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "morva/morva-blocks/host/save_format.h"

namespace dravo::server {

struct Room;

/// One tick's saves (without the room's saves, the final saves of players who left are only
/// dropped). Its lines ("error: loading {}'s data:
/// {}", "autosaved") come out together after the work, in the order they were made.
void tick_saves(Room& room, std::uint64_t now_unix);

/// Before a rebuild drops the running game: queues the final save of every player it takes
/// out (those who left and those still in it) and forgets their save names.
void queue_final_saves(Room& room);

/// What a rebuild carries from the old world to the new one: the old world's save (already
/// queued for writing), or that it was held back (its restore at start was incomplete).
struct CarriedWorld {
    std::optional<morva::saves::WorldSave> save;
    bool held_back = false;
    /// The old world kept a world save.
    bool was_on = false;
};

/// Before a rebuild drops the running game: queues its world save and gives it to carry over.
CarriedWorld queue_final_world_save(Room& room);

/// After a rebuild: puts the carried world save into the new world ("warning: {}" lines for
/// what it could not restore). When the new world keeps a world save that could not be
/// carried (held back, or the old world kept none), the world save stays off until the server
/// restarts, so that a fresh world never replaces the stored one; an error line says so.
void restore_carried_world(Room& room, CarriedWorld carried);

/// Prints each restore message as "warning: {}" on standard error and the line feed.
void print_restore_lines(Room& room, const std::vector<std::string>& messages);

}  // namespace dravo::server
