#include "morva/morva-blocks/blocks/teams/reads/teams_context.h"

namespace morva::blocks {

TeamsContext resolve_teams_context(world::ContextResolver& r) {
    TeamsContext c;
    c.settings = r.settings(TeamsSettings::table());
    c.team = r.component("Team");
    c.speed_scale = r.kind("SpeedScale");
    c.spawn_point = r.kind("SpawnPoint");
    if (c.spawn_point) c.spawn_point_team = r.field(*c.spawn_point, "team");
    c.changed = r.event("Changed");
    c.respawn = r.call_if_used("spawning", "respawn");
    return c;
}

const std::vector<std::string>& team_names(const world::World& world) {
    static const std::vector<std::string> none;
    const TeamsContext* c = teams_context(world);
    return c ? c->settings.teams : none;
}

}  // namespace morva::blocks
