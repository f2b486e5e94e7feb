#include "dravo/dravo-server/studio/ask_pace.h"

#include <variant>

#include "morva/morva-world/entities/spawn.h"

namespace dravo::server {
namespace {

// Whether an editor that reads is `ask_pace_mark` or more messages behind.
bool editors_behind(const Room& room, AskPace& pace, AskPace::Clock::time_point now) {
    std::map<net::ConnId, AskPace::Reader> seen;
    bool behind = false;
    if (room.studio) {
        for (const net::ConnId editor : room.studio->editors) {
            const auto session = room.sessions.find(editor);
            if (session == room.sessions.end()) continue;
            const auto backlog = session->second.handle.out.backlog();
            AskPace::Reader reader = pace.readers[editor];
            if (backlog.waiting == 0 || backlog.taken != reader.taken ||
                reader.since == AskPace::Clock::time_point{}) {
                reader = {backlog.taken, now};
            }
            seen[editor] = reader;
            if (backlog.waiting >= ask_pace_mark && now - reader.since < ask_pace_stalled) {
                behind = true;
            }
        }
    }
    pace.readers = std::move(seen);
    return behind;
}

// Whether the world's spawns through world edits are spent for the tick the op arrived in.
bool spawns_spent(const Room& room, const PacedAsk& held) {
    const auto& world = room.host.world;
    return world.tick == held.tick && world.spawn_tick == world.tick &&
           world.spawns_this_tick >= morva::world::spawns_per_tick_limit;
}

}  // namespace

bool ask_waits(const Room& room, AskPace& pace, const PacedAsk& held,
               AskPace::Clock::time_point now) {
    const auto* studio = std::get_if<StudioAsk::Studio>(&held.ask.kind);
    if (!studio) return false;
    const bool behind = editors_behind(room, pace, now);
    if (std::holds_alternative<net::studio_request::Op>(studio->request) && spawns_spent(room, held)) {
        return true;
    }
    return behind;
}

}  // namespace dravo::server
