#pragma once
// The pace of the MCP endpoint's studio requests. An agent's edit of thousands of ops asks the
// room one op at a time, and every op the studio commits sends each editor a copy of its
// answer; the room commits faster than a connection writes to its socket, and a full outbound
// queue closes the connection. So a studio ask waits, while the room goes on with its other
// work, as long as some editor holds `ask_pace_mark` or more messages in its queue: an edit goes
// no faster than its answers reach the editors. An editor that stays behind, its queue at the
// mark or past it for `ask_pace_stalled` without having caught up, no longer paces the asks:
// one slow editor does not hold every agent's edit to its pace; its queue fills and closes it,
// as it closes any connection that does not keep up. The pace itself keeps the queue of the
// slowest editor that reads about the mark, so an editor has caught up when its queue drained
// back to `ask_pace_caught_up` or when it took as many messages as that drain would take: an
// editor that reads on, however loaded its machine, keeps pacing and stays. A held ask
// looks again when a queue drains below the mark (each editor's queue tells the loop) and when
// an editor's time is up, never by polling.
//
// An op also waits for the next world tick once the tick's allowance of spawns through world
// edits is spent (an op that arrived in that tick waits once), so that how far an edit of many
// new entities gets does not hang on how ticks fall between its ops: in a game that spawns
// nothing itself, only the live-entity limit stops it, at the same op every run.

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>

#include "dravo/dravo-net/conn.h"
#include "dravo/dravo-server/mcp_thread/mcp_thread.h"
#include "dravo/dravo-server/room/room.h"

namespace dravo::server {

/// Messages in an editor's outbound queue at which studio asks wait (half the queue).
inline constexpr std::size_t ask_pace_mark = net::outbound_capacity / 2;
/// Messages in an editor's queue at or below which an editor that was behind has caught up; an
/// editor that took `ask_pace_mark - ask_pace_caught_up` messages since it fell behind has too.
inline constexpr std::size_t ask_pace_caught_up = ask_pace_mark / 2;
/// How long an editor may stay behind before it no longer paces the asks (below the write
/// time-out of one message).
inline constexpr std::chrono::milliseconds ask_pace_stalled{1500};
/// A pace not looked at for this long starts afresh: the editors' queues were not followed.
inline constexpr std::chrono::milliseconds ask_pace_unseen{500};

/// An ask taken from the MCP channel that has not gone yet.
struct PacedAsk {
    StudioAsk ask;
    /// The world tick when it was taken.
    std::uint32_t tick = 0;
};

/// What the pace remembers of each editor: since when it has been behind (none once it caught
/// up) and how many messages it had taken then, and whether its queue tells of drains yet.
struct AskPace {
    using Clock = std::chrono::steady_clock;
    struct Reader {
        std::optional<Clock::time_point> behind_since;
        std::uint64_t taken_then = 0;
        bool told = false;
    };
    std::map<net::ConnId, Reader> readers;
    /// Run (on any thread) when an editor's queue drains below the mark: wakes the loop.
    std::function<void()> wake;
    /// When a waiting ask must look again though nothing woke the loop: the earliest moment an
    /// editor that holds it stops pacing. None when no editor holds it.
    std::optional<Clock::time_point> look_again;
    /// When the pace was last looked at.
    std::optional<Clock::time_point> looked;
};

/// Whether `held` must wait at `now`; only studio requests ever wait. Notes how long each
/// editor has been behind, has each new editor's queue tell `pace.wake` of its drains, and
/// forgets editors that have gone.
bool ask_waits(Room& room, AskPace& pace, const PacedAsk& held,
               AskPace::Clock::time_point now);

}  // namespace dravo::server
