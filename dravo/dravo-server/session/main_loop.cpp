/*
 * Advances a room one event at a time and winds it down once a stop path is found. `loop_step`
 * works on the shared `LoopSources` and reports what it did; `next_deadline` gives the earliest
 * time at which a timer needs attention. After a stop, `run_stop_path` saves the room's state and
 * `close_connections` drains the same event queue. The `open` set, kept up to date by both the
 * loop and the closing, tells when the last connection is gone.
 */
#include "dravo/dravo-server/session/main_loop.h"

#include <boost/asio/redirect_error.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <cstdio>
#include <string>
#include <utility>
#include <variant>

#include "dravo/dravo-server/drafts/drafts.h"
#include "dravo/dravo-server/lines/host_lines.h"
#include "dravo/dravo-server/reload/reload.h"
#include "dravo/dravo-server/room/ops.h"
#include "dravo/dravo-server/stop/stop_test.h"
#include "dravo/dravo-server/studio/events.h"
#include "dravo/dravo-server/tick/tick.h"

namespace dravo::server {
namespace {

// Keeps the set of open connections: a connection is open from its `Connected` to its `Closed`.
void note_connection(LoopSources& sources, const net::NetEvent& event) {
    if (const auto* connected = std::get_if<net::NetEvent::Connected>(&event.kind)) {
        sources.open.insert(connected->conn);
    } else if (const auto* closed = std::get_if<net::NetEvent::Closed>(&event.kind)) {
        sources.open.erase(closed->conn);
    }
}

}  // namespace

LoopStep loop_step(Room& room, LoopSources& sources, TickInterval::Clock::time_point now) {
    // Reads and clears the flag in one go, so a tick gives up just one turn: tick, other sources,
    // then a tick again if due.
    const bool tick_turn = !std::exchange(sources.tick_passes, false);
    if (tick_turn && sources.tick.due(now)) {
        const auto started = TickInterval::Clock::now();
        room_tick(room);
        // If `now` is 100 ms and the tick took 30 ms, the interval is consumed at 130 ms.
        sources.tick.consume(now + (TickInterval::Clock::now() - started));
        sources.tick_passes = true;
        if (should_stop(room)) return {true, StopPath::stop_check, true};
        return {true, {}, true};
    }
    if (sources.stdin_reader) {
        if (sources.stdin_reader->closed.finished()) {
            std::fputs("stopping: the host closed stdin\n", stderr);
            return {true, StopPath::end_of_input};
        }
        if (sources.bots_open) {
            if (auto count = sources.stdin_reader->bots.try_take()) {
                std::fprintf(stderr, "fill bots allowed now: %u\n", *count);
                room.bots_allowed = *count;
                return {true, {}};
            }
            // A finished queue is no longer polled, and the call goes on to the next source.
            if (sources.stdin_reader->bots.finished()) sources.bots_open = false;
        }
    }
    if (*sources.interrupted) {
        std::fputs("stopping\n", stderr);
        return {true, StopPath::interrupt};
    }
    // Only a received request stops the server. A queue that closes without one merely retires
    // this source, so dropping the sender leaves the server running.
    if (sources.stop_request) {
        if (sources.stop_request->try_take()) return {true, StopPath::interrupt};
        if (sources.stop_request->finished()) sources.stop_request.reset();
    }
    if (sources.reload && sources.reload->due(now)) {
        sources.reload->consume(now);
        // The reload may change the tick rate. The interval is rebuilt from `now` only when it
        // did; otherwise the pending tick deadline stays as it was.
        const std::uint32_t rate = room.host.world.tick_hz;
        if (check_reload(room) && sources.reload_notice) sources.reload_notice->offer(Unit{});
        if (room.host.world.tick_hz != rate) {
            sources.tick = TickInterval::for_rate(room.host.world.tick_hz, now);
        }
        return {true, {}};
    }
    if (auto event = sources.events.try_take()) {
        // Has to come first, since the event is moved into the handler on the next step.
        note_connection(sources, *event);
        handle_client_message(room, std::move(*event));
        return {true, {}};
    }
    if (sources.events.finished()) return {true, StopPath::closed_events};
    if (sources.asks) {
        // The ask is stored with the world tick at which it was taken, and nothing more is taken
        // until it has been handled.
        if (!sources.held_ask) {
            if (auto ask = sources.asks->try_take()) {
                sources.held_ask = PacedAsk{std::move(*ask), room.host.world.tick};
            }
        }
        // The channel's end is looked at only when no ask is held, so an ask already taken is
        // still handled after the channel closes.
        if (sources.held_ask) {
            if (!ask_waits(room, sources.pace, *sources.held_ask, now)) {
                StudioAsk ask = std::move(sources.held_ask->ask);
                // Cleared before the handler runs, which leaves the slot free for the next ask.
                sources.held_ask.reset();
                on_studio_event(room, std::move(ask));
                return {true, {}};
            }
        } else if (sources.asks->finished()) {
            sources.asks.reset();
        }
    }
    return {};
}

// Covers timers only: queues and the interrupt flag have no deadline, so a wait based on this
// value needs another way to be woken by them.
TickInterval::Clock::time_point next_deadline(const LoopSources& sources) {
    auto deadline = sources.tick.deadline();
    if (sources.reload) deadline = std::min(deadline, sources.reload->deadline());
    // A held ask is woken by a drained queue, the next tick (for the spawns), or the moment an
    // editor that holds it stops pacing.
    if (sources.held_ask && sources.pace.look_again) {
        deadline = std::min(deadline, *sources.pace.look_again);
    }
    return deadline;
}

boost::asio::awaitable<void> close_connections(Room& room, LoopSources& sources,
                                               boost::asio::steady_timer& timer) {
    const std::string reason(stop_close_reason);
    for (auto& [conn, session] : room.sessions) net::close_session(session.handle, reason);
    // Fixed once for the whole wait: wake-ups by events re-arm the timer to the same `end` and
    // don't extend the limit.
    const auto end = TickInterval::Clock::now() + stop_close_limit;
    while (!sources.open.empty() && TickInterval::Clock::now() < end) {
        if (auto event = sources.events.try_take()) {
            // The room has stopped: messages go unread, late connections are closed at once.
            if (auto* connected = std::get_if<net::NetEvent::Connected>(&event->kind)) {
                net::close_session(connected->handle, reason);
            }
            // A late connection enters `open` here, so the loop also waits for its end.
            note_connection(sources, *event);
            continue;
        }
        if (sources.events.finished()) break;
        timer.expires_at(end);
        // A cancelled wait reports an error code, which is the normal wake-up here; without the
        // redirect, `co_await` would throw.
        boost::system::error_code ignored;
        co_await timer.async_wait(boost::asio::redirect_error(boost::asio::use_awaitable, ignored));
    }
}

boost::asio::awaitable<bool> run_stop_path(Room& room, StopPath path) {
    // Runs first on each stop path, before the drafts are dealt with; without room saves it gets a
    // null pointer.
    co_await game::save_all(room.saves ? &*room.saves : nullptr, room.host, room.feed);
    if (path == StopPath::closed_events) {
        // No draft is kept on this path, and it never ends the process: say what was lost.
        report_unkept_draft(room);
        co_return false;
    }
    const bool draft_safe = co_await save_drafts_on_exit(room);
    // Written after both saving steps, so the host reads the idle exit only once they are over.
    if (path == StopPath::stop_check) write_host_line(R"({"exit":"idle"})");
    co_return !draft_safe;
}

}  // namespace dravo::server
