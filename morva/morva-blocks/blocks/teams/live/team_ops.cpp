#include "morva/morva-blocks/blocks/teams/live/team_ops.h"

#include <algorithm>

#include "morva/morva-blocks/config_reads.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/command/command.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/players/players.h"
#include "morva/morva-world/registry/registry.h"

namespace morva::blocks {

namespace {

// Settings of the teams block.
constexpr std::size_t teams_at = 0;
constexpr std::size_t speeds_at = 1;

double team_speed(const world::World& world, std::string_view name) {
    if (name.empty()) return 1.0;
    const auto names = team_names(world);
    const auto it = std::find(names.begin(), names.end(), name);
    if (it == names.end()) return 1.0;
    const Value* speeds = item_at(world::block_settings(world, "teams"), speeds_at);
    const ValueList* list = speeds ? speeds->as_list() : nullptr;
    const auto at = static_cast<std::size_t>(it - names.begin());
    if (!list || at >= list->size()) return 1.0;
    return number_of(&(*list)[at]).value_or(1.0);
}

}  // namespace

std::optional<std::string> player_team(const world::World& world, ScriptId player) {
    const auto kind = world::component_by_name(world.registry, "Team");
    if (!kind || !world::is_player(world, player).first) return std::nullopt;
    const auto values = world::get_component(world, player, *kind);
    if (!values) return std::string();
    return std::string(text_of(item_at(*values, 0)));
}

std::vector<std::string> team_names(const world::World& world) {
    return list_texts(item_at(world::block_settings(world, "teams"), teams_at));
}

bool write_team(world::World& world, ScriptId player, std::string_view name) {
    const auto kind = world::component_by_name(world.registry, "Team");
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
    if (const auto speed = world::component_by_name(world.registry, "SpeedScale")) {
        (void)world::apply_world_op(
            world, world::op::SetComponent{player, *speed, {Value::number(team_speed(world, name))}});
    }
    world::emit_block_event(world, "teams", "Changed",
                            {Value::entity(player), Value::string(*current),
                             Value::string(std::string(name))});
    return true;
}

}  // namespace morva::blocks
