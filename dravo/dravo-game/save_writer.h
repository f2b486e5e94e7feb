#pragma once
// The save writer: one task on the server runtime that takes save messages from one queue, in
// order, and writes them to the save location; player loads go through the same queue, so a
// load always sees every write queued before it. A failed write is printed, counted in its
// batch and not retried. The queue closes when the last copy of its sending end is gone; the
// writer then handles what is left and ends.

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/awaitable.hpp>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "dravo/dravo-game/save_storage.h"
#include "morva/morva-world/players/players.h"

namespace dravo::game {

/// The writes of one save round: how many were queued and how many failed.
struct SaveBatch {
    std::size_t writes = 0;
    std::size_t failed = 0;
};

/// The answer of a player load: the document, none (no save yet), or the error text.
struct LoadedSave {
    SaveKey key;
    morva::world::PlayerKey player = 0;
    std::optional<std::string> document;
    std::optional<std::string> error;
};

/// Receives a load's answer on the server thread.
using LoadSink = std::function<void(LoadedSave)>;

/// The sending end of the save queue; copies share it.
class SaveQueue {
  public:
    /// A queue that is connected to no writer (every send fails).
    SaveQueue() = default;

    /// Queues a player save; false when the writer has ended, which is reported on standard
    /// error and counted failed in the batch.
    bool write_player(SaveKey key, std::string document, std::shared_ptr<SaveBatch> batch = {});
    /// Queues the world save; false (reported and counted) when the writer has ended.
    bool write_world(std::string document, std::shared_ptr<SaveBatch> batch = {});
    /// Queues a load of the player's save; the sink hears the answer (at once, with an error,
    /// when the writer has ended).
    bool load_player(SaveKey key, morva::world::PlayerKey player, LoadSink sink);
    /// Waits until every message queued before it is handled; at once when the writer ended.
    boost::asio::awaitable<void> flush();
    /// Whether the writer has ended.
    bool writer_ended() const;

    struct Shared;
    struct Handle;

  private:
    friend SaveQueue start_save_writer(boost::asio::any_io_executor, SaveLocation);
    std::shared_ptr<Handle> handle_;
};

/// Creates the queue and starts the writer on the executor's runtime.
SaveQueue start_save_writer(boost::asio::any_io_executor executor, SaveLocation location);

/// Queues a player save; a writer that has ended is reported on standard error ("error:
/// saving {}'s data: the save writer has stopped").
bool queue_save_write(SaveQueue& queue, const SaveKey& key, std::string document);

/// The text of every message that could not reach the writer.
inline constexpr const char* writer_stopped_text = "the save writer has stopped";

}  // namespace dravo::game
