#include "morva/morva-blocks/blocks/rounds/reads/rounds_context.h"

namespace morva::blocks {

RoundsContext resolve_rounds_context(world::ContextResolver& r) {
    RoundsContext c;
    c.settings = r.settings(rounds_settings_table());
    c.round = r.component("Round");
    c.contestant = r.component("Contestant");
    c.started = r.event("Started");
    c.phase = r.event("Phase");
    c.ended = r.event("Ended");
    c.waiting = r.event("Waiting");
    c.eliminated = r.event("Eliminated");
    c.is_alive = r.call_if_used("health", "isAlive");
    return c;
}

const RoundsSettings& read_rounds_settings(const world::World& world) {
    static const RoundsSettings defaults;
    const RoundsContext* c = rounds_context(world);
    return c ? c->settings : defaults;
}

}  // namespace morva::blocks
