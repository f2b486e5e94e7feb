#include "morva/morva-blocks/blocks/scoreboard/reads/scoreboard_context.h"

namespace morva::blocks {

ScoreboardContext resolve_scoreboard_context(world::ContextResolver& r) {
    ScoreboardContext c;
    c.settings = r.settings(ScoreboardSettings::table());
    c.score = r.component("Score");
    c.changed = r.event("Changed");
    c.won = r.event("Won");
    return c;
}

}  // namespace morva::blocks
