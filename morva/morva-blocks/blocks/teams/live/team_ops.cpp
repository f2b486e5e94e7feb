#include "morva/morva-blocks/blocks/teams/live/team_ops.h"

#include <algorithm>

#include "morva/morva-blocks/settings/config_reads.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/command/command.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/players/players.h"
#include "morva/morva-world/registry/registry.h"

namespace morva::blocks {

namespace {

double team_speed(const TeamsSettings& settings, std::string_view name) {
    if (name.empty()) return 1.0;
    const auto& names = settings.teams;
    const auto it = std::find(names.begin(), names.end(), name);
    if (it == names.end()) return 1.0;
    const auto at = static_cast<std::size_t>(it - names.begin());
    return at < settings.speeds.size() ? settings.speeds[at] : 1.0;
}

}  // namespace

TeamsContext resolve_teams_context(world::ContextResolver& r) {
    TeamsContext c;
    c.settings = r.settings(teams_settings_table());
    c.team = r.component("Team");
    c.speed_scale = r.kind("SpeedScale");
    c.spawn_point = r.kind("SpawnPoint");
    c.changed = r.event("Changed");
    c.respawn = r.call_if_used("spawning", "respawn");
    return c;
}

std::optional<std::string> player_team(const world::World& world, ScriptId player) {
    const auto kind = world::kind_of(world, &TeamsContext::team);
    if (!kind || !world::is_player(world, player).first) return std::nullopt;
    const auto values = world::get_component(world, player, *kind);
    if (!values) return std::string();
    return std::string(text_of(item_at(*values, 0)));
}

std::vector<std::string> team_names(const world::World& world) {
    const TeamsContext* c = teams_context(world);
    return c ? c->settings.teams : std::vector<std::string>{};
}

bool write_team(world::World& world, ScriptId player, std::string_view name) {
    const auto kind = world::kind_of(world, &TeamsContext::team);
    if (!kind) return false;
    return world::apply_world_op(
               world, world::op::SetComponent{player, *kind, {Value::string(std::string(name))}})
        .has_value();
}

bool set_team(world::World& world, ScriptId player, std::string_view name) {
    const auto current = player_team(world, player);
    if (!current) return false;
    if (!name.empty()) {
        const auto names = team_names(world);
        if (std::find(names.begin(), names.end(), name) == names.end()) return false;
    }
    if (*current == name) return true;
    if (!write_team(world, player, name)) return false;
    const TeamsContext* c = teams_context(world);
    if (!c) return false;
    if (const auto speed = c->speed_scale) {
        (void)world::apply_world_op(
            world, world::op::SetComponent{
                       player, *speed, {Value::number(team_speed(c->settings, name))}});
    }
    world::emit_block_event(
        world, c->changed,
        {Value::entity(player), Value::string(*current), Value::string(std::string(name))});
    return true;
}

}  // namespace morva::blocks
