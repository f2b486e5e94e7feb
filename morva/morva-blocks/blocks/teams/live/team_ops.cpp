/*
 * Reads and changes the team record of a player. set_team is the full path: it reads the current
 * team, checks the name, writes the record, sets the speed factor and then emits the event.
 * write_team is the bare write inside it, and player_team supplies both the check that the id is a
 * player and the old name for the event.
 */
#include "morva/morva-blocks/blocks/teams/live/team_ops.h"

#include <algorithm>

#include "morva/morva-blocks/blocks/teams/team_records.h"
#include "morva/morva-world/blocks/block_records.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/command/command.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/players/players.h"
#include "morva/morva-world/registry/registry.h"

namespace morva::blocks {

namespace {

// Speeds pair with team names by index. No team, an unknown name or a speed list shorter than the
// team list gives the neutral 1.0.
double team_speed(const TeamsSettings& settings, std::string_view name) {
    if (name.empty()) return 1.0;
    const auto& names = settings.teams;
    const auto it = std::find(names.begin(), names.end(), name);
    if (it == names.end()) return 1.0;
    const auto at = static_cast<std::size_t>(it - names.begin());
    return at < settings.speeds.size() ? settings.speeds[at] : 1.0;
}

}  // namespace

std::optional<std::string> player_team(const world::World& world, ScriptId player) {
    const auto kind = world::kind_of(world, &TeamsContext::team);
    if (!kind || !world::is_player(world, player).first) return std::nullopt;
    const ValueList* values = world::component_values(world, player, *kind);
    // A player without the record counts as having no team, which callers must tell apart from the
    // nullopt given for a non-player.
    if (!values) return std::string();
    return std::string(field_of(*values, &TeamRecord::name));
}

// Does not check the name, touch the speed or emit an event; set_team does these around it.
bool write_team(world::World& world, ScriptId player, std::string_view name) {
    const auto kind = world::kind_of(world, &TeamsContext::team);
    if (!kind) return false;
    return world::set_record(world, player, *kind, TeamRecord{std::string(name)});
}

bool set_team(world::World& world, ScriptId player, std::string_view name) {
    // Read before the write, because the event needs the old name.
    const auto current = player_team(world, player);
    if (!current) return false;
    if (!name.empty()) {
        const std::vector<std::string>& names = team_names(world);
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
    // Emitted last, once the new team is written and the speed change has been applied.
    world::emit_event(world, &TeamsContext::changed,
                      TeamChanged{player, *current, std::string(name)});
    return true;
}

}  // namespace morva::blocks
