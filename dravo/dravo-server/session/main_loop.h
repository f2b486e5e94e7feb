#pragma once
// The server main loop's sources, polled in a fixed order (tick, stdin closed, bot counts,
// Ctrl+C, reload timer, client events, MCP asks), one handled per iteration, and the stop path
// that ends it. A tick never follows a tick directly: the other sources get their turn in
// between, so that a game whose ticks outlast their interval still answers Ctrl+C and admits
// players (it runs slower instead). An MCP ask that must wait for its pace (studio/ask_pace.h)
// is held, while the other sources go on, and looked at again when the pace wakes the loop.

#include <boost/asio/awaitable.hpp>
#include <boost/asio/steady_timer.hpp>
#include <chrono>
#include <memory>
#include <optional>
#include <set>

#include "dravo/dravo-net/conn.h"
#include "dravo/dravo-server/mcp_thread/mcp_thread.h"
#include "dravo/dravo-server/room/room.h"
#include "dravo/dravo-server/session/stdin_reader.h"
#include "dravo/dravo-server/studio/ask_pace.h"
#include "dravo/dravo-server/tick/interval.h"

namespace dravo::server {

/// How the main loop ended.
enum class StopPath { stop_check, end_of_input, interrupt, closed_events };

/// The loop's sources; an absent one is skipped.
struct LoopSources {
    TickInterval tick;
    /// Set by a tick: the next iteration polls the other sources before the tick's.
    bool tick_passes = false;
    /// Sources 1 and 2, under host control.
    std::optional<StdinReader> stdin_reader;
    bool bots_open = true;
    /// Set by the console interrupt.
    std::shared_ptr<bool> interrupted = std::make_shared<bool>(false);
    /// The starting command's stop, polled with the console interrupt; retired once closed.
    std::optional<net::QueueReceiver<Unit>> stop_request;
    /// Present while the folder is watched.
    std::optional<TickInterval> reload;
    net::EventReceiver events;
    std::optional<net::QueueReceiver<StudioAsk>> asks;
    /// The MCP ask taken from the channel that waits for its pace; the next waits behind it.
    std::optional<PacedAsk> held_ask;
    AskPace pace;
    std::optional<net::QueueSender<Unit>> reload_notice;
    /// The connections that registered and have not reported their end.
    std::set<net::ConnId> open;
};

/// What one iteration did.
struct LoopStep {
    bool handled = false;
    std::optional<StopPath> stop;
    /// The step was a tick: the caller lets the runtime run its network, timer and signal work
    /// before the next step.
    bool ticked = false;
};

/// Handles the first ready source at `now`, in the fixed order. The tick's next deadline is
/// taken from the tick's end (`now` plus the time the tick took), so the ticks a long tick
/// missed are skipped.
LoopStep loop_step(Room& room, LoopSources& sources, TickInterval::Clock::time_point now);

/// The earliest timer deadline of the sources, a held MCP ask's pace among them.
TickInterval::Clock::time_point next_deadline(const LoopSources& sources);

/// The reason a stopping server gives the connections still open.
inline constexpr std::string_view stop_close_reason = "server stopping";
/// How long a stopping server waits for its connections to end: their flush and their close
/// procedure, with room to spare.
inline constexpr std::chrono::milliseconds stop_close_limit{3000};

/// After the stop path: asks every connection that is still open to close with
/// `stop_close_reason` (one that registers meanwhile too), then takes client events until each
/// has reported its end, so that every one prints its closed line, or until the limit passed.
/// `timer` wakes the wait; whatever wakes the loop cancels it.
boost::asio::awaitable<void> close_connections(Room& room, LoopSources& sources,
                                               boost::asio::steady_timer& timer);

/// The final work of a stop path: the final save ("saved"), the drafts step and the idle line;
/// true when the
/// studio's last draft could not be kept (the closed-events path never asks).
boost::asio::awaitable<bool> run_stop_path(Room& room, StopPath path);

}  // namespace dravo::server
