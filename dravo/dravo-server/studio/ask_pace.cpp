/*
 * Decides whether a studio ask taken from the MCP channel must be held back, because an editor's
 * queue is too full or because the tick's spawns are spent. Each call first brings the notes on
 * every editor up to date and sets the time to look again, then judges the ask by them. The caller
 * keeps one AskPace across calls, as the notes only mean something over time.
 */
#include "dravo/dravo-server/studio/ask_pace.h"

#include <algorithm>
#include <variant>
#include <vector>

#include "morva/morva-world/entities/spawn.h"

namespace dravo::server {
namespace {

// Whether an editor that still paces the asks is `ask_pace_mark` or more messages behind; notes
// since when each editor has been behind.
bool editors_behind(Room& room, AskPace& pace, AskPace::Clock::time_point now) {
    bool behind = false;
    pace.look_again.reset();
    const bool afresh = !pace.looked || now - *pace.looked > ask_pace_unseen;
    pace.looked = now;
    const std::vector<net::ConnId> none;
    const auto& editors = room.studio ? room.studio->editors : none;
    std::erase_if(pace.readers, [&](const auto& reader) {
        return std::find(editors.begin(), editors.end(), reader.first) == editors.end() ||
               !room.sessions.contains(reader.first);
    });
    for (const net::ConnId editor : editors) {
        const auto session = room.sessions.find(editor);
        if (session == room.sessions.end()) continue;
        auto& out = session->second.handle.out;
        AskPace::Reader& reader = pace.readers[editor];
        if (!reader.told && pace.wake) {
            out.set_drained_notify(ask_pace_mark, pace.wake);
            reader.told = true;
        }
        const auto [waiting, taken] = out.backlog();
        // The second test serves an editor that reads steadily while new answers keep its queue at
        // the mark.
        const bool caught_up = waiting <= ask_pace_caught_up ||
                               taken - reader.taken_then >= ask_pace_mark - ask_pace_caught_up;
        if (afresh || caught_up) reader.behind_since.reset();
        if (waiting < ask_pace_mark) continue;
        // An editor that just caught up but is still at the mark starts a new term here, with a
        // new count of messages taken.
        if (!reader.behind_since) {
            reader.behind_since = now;
            reader.taken_then = taken;
        }
        // Once this time has passed, `behind_since` stays set, so the editor does not pace again
        // until it has caught up.
        const auto free_at = *reader.behind_since + ask_pace_stalled;
        if (now < free_at) {
            behind = true;
            pace.look_again = std::min(pace.look_again.value_or(free_at), free_at);
        }
    }
    return behind;
}

// Whether the world's spawns through world edits are spent for the tick the op arrived in.
bool spawns_spent(const Room& room, const PacedAsk& held) {
    const auto& world = room.host.world;
    return world.tick == held.tick && world.spawn_tick == world.tick &&
           world.spawns_this_tick >= morva::world::spawns_per_tick_limit;
}

}  // namespace

bool ask_waits(Room& room, AskPace& pace, const PacedAsk& held,
               AskPace::Clock::time_point now) {
    const auto* studio = std::get_if<StudioAsk::Studio>(&held.ask.kind);
    if (!studio) return false;
    // Runs before the spawn test so that the notes are kept up even when the op waits for spawns.
    const bool behind = editors_behind(room, pace, now);
    if (std::holds_alternative<net::studio_request::Op>(studio->request) && spawns_spent(room, held)) {
        return true;
    }
    return behind;
}

}  // namespace dravo::server
