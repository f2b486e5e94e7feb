#pragma once
// The room's saves: the location, the save queue, the save key of every admitted player and
// the tick of the last save; queueing every save of the moment, and the final save of every
// stop path.

#include <boost/asio/awaitable.hpp>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "dravo/dravo-game/game_host.h"
#include "dravo/dravo-game/line_feed.h"
#include "dravo/dravo-game/save_writer.h"

namespace dravo::game {

/// The room's saves record; present only when there is a save location.
struct RoomSaves {
    SaveLocation location;
    SaveQueue queue;
    /// Save keys of the admitted players, by player key.
    std::map<PlayerKey, SaveKey> player_keys;
    /// The world tick of the last save.
    std::uint32_t last_save_tick = 0;
    /// Whether the world save is on (the game uses the save block).
    bool world_save_on = false;
    /// The answers of the player saves fetched at admission, oldest first, until the room
    /// tick takes them.
    std::shared_ptr<std::vector<LoadedSave>> fetched = std::make_shared<std::vector<LoadedSave>>();
};

/// Whether the autosave period of the block that keeps saves (whole seconds below 2^32, from
/// the host's save service) has passed since `last_save_tick`; false when the game keeps no
/// saves.
bool autosave_due(const GameHost& host, std::uint32_t last_save_tick);

/// What `encode_world_save` did: the world tick it recorded and the error lines of values
/// left out of the documents (for the caller to print and feed).
struct QueuedSaves {
    std::uint32_t tick = 0;
    std::vector<std::string> errors;
    /// The world save is on but the save block gave none (its notice says why).
    bool world_held_back = false;
};

/// Whether the game uses the block that keeps saves (the host's save service says).
bool save_block_on(const GameHost& host);

/// Seconds since 1970-01-01 00:00:00 UTC by the system clock; 0 when the clock is earlier.
std::uint64_t save_time_now();

/// Takes the save block's final saves of the players who left and queues each under that
/// player's save key (counted in `batch` when given; `at` s since 1970), forgetting the key; a
/// player without a key is skipped. Gives the error lines of values left out.
std::vector<std::string> queue_leaving_saves(RoomSaves& saves, GameHost& host, std::uint64_t at,
                                             const std::shared_ptr<SaveBatch>& batch = {});

/// Queues the save of every player with a loaded save (ascending player key), then the world
/// save when it is on, and records the world tick as the last save's. The save block's notices
/// of the round (entities left out, a world save kept back) join the error lines.
QueuedSaves encode_world_save(RoomSaves& saves, GameHost& host,
                              const std::shared_ptr<SaveBatch>& batch = {});

/// The final save: nothing without a saves record; else every save (the leaving players'
/// first) is queued and the writer is waited for. A failed write gives "error: not everything
/// was saved: {} of {} writes failed"; "saved" is printed and fed only when every write
/// succeeded and the world save was not held back. Gives whether all was saved.
boost::asio::awaitable<bool> save_all(RoomSaves* saves, GameHost& host, TestFeed& feed);

}  // namespace dravo::game
