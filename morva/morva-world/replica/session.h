#pragma once
// The replication ticks the room keeps per session, and the two updates of them: a client's
// acknowledgement and an update sent. A client names the tick it acknowledges; the room
// believes it only for a tick it was actually sent, so that a client cannot make the server
// write a delta from a state it never had, nor hold off its own hold-back.

#include <cstdint>
#include <optional>

#include "morva/morva-world/replica/update.h"

namespace morva::world {

/// A session's replication ticks.
struct ReplicaSessionTicks {
    /// The newest tick the client acknowledged (only ticks it was sent).
    std::optional<std::uint32_t> acknowledged;
    /// The tick of the first update sent.
    std::optional<std::uint32_t> first;
    /// The tick of the last full update sent.
    std::optional<std::uint32_t> last_full;
    /// The tick of the newest update sent.
    std::optional<std::uint32_t> last_sent;
};

/// Stores an acknowledged tick. A tick newer than the newest update sent (or any tick before
/// the first update) is ignored, and so is one older than the tick already stored: the client
/// holds at least the state it acknowledged last.
void acknowledge_tick(ReplicaSessionTicks& ticks, std::uint32_t tick);

/// Notes an update sent: the first tick when there was none, the last full tick for a full
/// update, and the newest tick sent.
void note_update_sent(ReplicaSessionTicks& ticks, const WorldUpdate& update);

}  // namespace morva::world
