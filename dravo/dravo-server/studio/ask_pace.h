#pragma once
// The pace of the MCP endpoint's studio requests. An agent's edit of thousands of ops asks the
// room one op at a time, and every op the studio commits sends each editor a copy of its
// answer; the room commits faster than a connection writes to its socket, and a full outbound
// queue closes the connection. So a studio ask waits, while the room goes on with its other
// work, as long as some editor that reads holds `ask_pace_mark` or more messages in its queue:
// an edit goes no faster than its answers reach the slowest editor that reads. An editor whose
// connection has taken nothing from a queue that is not empty for `ask_pace_stalled` is not
// waited for: its queue fills and closes it, as it closes any connection that stops reading.
//
// An op also waits for the next world tick once the tick's allowance of spawns through world
// edits is spent (an op that arrived in that tick waits once), so that how far an edit of many
// new entities gets does not hang on how ticks fall between its ops: in a game that spawns
// nothing itself, only the live-entity limit stops it, at the same op every run.

#include <chrono>
#include <cstdint>
#include <map>

#include "dravo/dravo-net/conn.h"
#include "dravo/dravo-server/mcp_thread/mcp_thread.h"
#include "dravo/dravo-server/room/room.h"

namespace dravo::server {

/// Messages in an editor's outbound queue at which studio asks wait (half the queue).
inline constexpr std::size_t ask_pace_mark = net::outbound_capacity / 2;
/// How long a connection may take nothing from a queue that holds messages before it counts
/// as one that does not read (below the write time-out of one message).
inline constexpr std::chrono::milliseconds ask_pace_stalled{1500};
/// How often a waiting ask looks again (the connections do not tell the room when they take).
inline constexpr std::chrono::milliseconds ask_pace_poll{1};

/// An ask taken from the MCP channel that has not gone yet.
struct PacedAsk {
    StudioAsk ask;
    /// The world tick when it was taken.
    std::uint32_t tick = 0;
};

/// What the pace remembers of each editor: the count of messages its connection had taken when
/// last seen to take one (or with an empty queue), and when.
struct AskPace {
    using Clock = std::chrono::steady_clock;
    struct Reader {
        std::uint64_t taken = 0;
        Clock::time_point since{};
    };
    std::map<net::ConnId, Reader> readers;
};

/// Whether `held` must wait at `now`; only studio requests ever wait. Notes what each editor
/// has taken and forgets editors that have gone.
bool ask_waits(const Room& room, AskPace& pace, const PacedAsk& held,
               AskPace::Clock::time_point now);

}  // namespace dravo::server
