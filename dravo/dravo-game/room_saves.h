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

/// Whether the save block's autosave period (its first setting, whole seconds below 2^32)
/// has passed since `last_save_tick`; false without the block or the setting.
bool autosave_due(const morva::world::World& world, std::uint32_t last_save_tick);

/// What `encode_world_save` did: the world tick it recorded and the error lines of values
/// left out of the documents (for the caller to print and feed).
struct QueuedSaves {
    std::uint32_t tick = 0;
    std::vector<std::string> errors;
};

/// Whether the game uses the save block.
bool save_block_on(const morva::world::World& world);

/// Seconds since 1970-01-01 00:00:00 UTC by the system clock; 0 when the clock is earlier.
std::uint64_t save_time_now();

/// Takes the save block's final saves of the players who left and queues each under that
/// player's save key (counted in `batch` when given; `at` s since 1970), forgetting the key; a
/// player without a key is skipped. Gives the error lines of values left out.
std::vector<std::string> queue_leaving_saves(RoomSaves& saves, GameHost& host, std::uint64_t at,
                                             const std::shared_ptr<SaveBatch>& batch = {});

/// Queues the save of every player with a loaded save (ascending player key), then the world
/// save when it is on, and records the world tick as the last save's.
QueuedSaves encode_world_save(RoomSaves& saves, GameHost& host,
                              const std::shared_ptr<SaveBatch>& batch = {});

/// What the save block cannot snapshot because its calls are not installed: "the players"
/// (players with a save key, but no snapshot or leaving-save call), "the world" (the world save
/// on, but no world snapshot call), both joined by " and ", or none when nothing is missing.
std::optional<std::string> missing_snapshots(const RoomSaves& saves, const BlockCalls& blocks);

/// The final save: nothing without a saves record; else every save (the leaving players'
/// first) is queued and the writer is waited for. "saved" is printed and fed only when every write
/// succeeded and nothing was left unsnapshotted; otherwise "error: not everything was saved: {} of
/// {} writes failed" and/or "error: not saved: the save block's snapshots of {} are not part of
/// this build". Gives whether all was saved.
boost::asio::awaitable<bool> save_all(RoomSaves* saves, GameHost& host, TestFeed& feed);

}  // namespace dravo::game
