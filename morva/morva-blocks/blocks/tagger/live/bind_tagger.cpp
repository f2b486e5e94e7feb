// The tagger block's behaviour: the `tag` system. A fresh primary press of a player of the
// tagging team, off cooldown, casts the player's aim; the first body it meets, when it is a
// player of the tagged team, is tagged (`Tag`). The block moves nobody between teams.

#include <cmath>
#include <limits>

#include "morva/morva-blocks/blocks/rounds/live/match_time.h"
#include "morva/morva-blocks/blocks/teams/live/team_ops.h"
#include "morva/morva-blocks/config_reads.h"
#include "morva/morva-blocks/live/behaviours.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/characters/body.h"
#include "morva/morva-world/characters/state.h"
#include "morva/morva-world/players/joins.h"
#include "morva/morva-world/players/players.h"
#include "morva/morva-world/scene/body_lookups.h"

namespace morva::blocks {

namespace {

// Settings of the tagger block.
constexpr std::size_t range_at = 0;
constexpr std::size_t cooldown_at = 1;
constexpr std::size_t from_team_at = 2;
constexpr std::size_t to_team_at = 3;

// A player's tag trigger: the engine's own, never replicated or saved.
struct TaggerTrigger {
    std::optional<std::uint32_t> last_tag;
    bool held = false;
};

std::string text_setting(std::span<const Value> settings, std::size_t at) {
    const Value* v = item_at(settings, at);
    return v && v->as_str() ? *v->as_str() : std::string();
}

// The player the aim of `player` meets first within `range`, when it may be tagged.
std::optional<ScriptId> aimed_target(const world::World& world, ScriptId player, float range,
                                     const std::string& to_team) {
    const auto ray = world::player_aim_ray(world, player);
    if (!ray || !world.physics) return std::nullopt;
    const auto hit =
        world.physics->cast_ray(ray->origin, ray->direction, range, world::player_body_handle(world, player));
    if (!hit) return std::nullopt;
    const auto target = world::scene::entity_of_body(world, hit->body);
    if (!target || !world::is_player(world, *target).first) return std::nullopt;
    const auto team = player_team(world, *target);
    if (!team || (!to_team.empty() && *team != to_team)) return std::nullopt;
    return target;
}

void tag(world::World& world) {
    const auto settings = world::block_settings(world, "tagger");
    const auto range = static_cast<float>(number_of(item_at(settings, range_at)).value_or(50));
    const std::uint32_t cooldown =
        whole_ticks(world, number_of(item_at(settings, cooldown_at)).value_or(0.5));
    const std::string from_team = text_setting(settings, from_team_at);
    const std::string to_team = text_setting(settings, to_team_at);
    const std::uint32_t now = world.tick;
    for (ScriptId player : world::joined_player_ids(world)) {
        const auto input = world::control_input_of(world, player);
        const bool pressed = input && input->primary != 0;
        const auto team = player_team(world, player);
        const bool team_ok = team && (from_team.empty() || *team == from_team);
        const auto entity = world::entity_by_id(world, player);
        if (!entity) continue;
        TaggerTrigger trigger;
        if (const auto* held = world.store.get<TaggerTrigger>(*entity)) trigger = *held;
        const bool fires = pressed && team_ok && !trigger.held &&
                           (!trigger.last_tag || now - *trigger.last_tag >= cooldown);
        if (fires) trigger.last_tag = now;
        trigger.held = pressed;
        (void)world.store.insert(*entity, trigger);
        if (!fires) continue;
        if (const auto target = aimed_target(world, player, range, to_team)) {
            world::emit_block_event(world, "tagger", "Tag",
                                    {Value::entity(player), Value::entity(*target)});
        }
    }
}

}  // namespace

void bind_tagger(BlockBinder& b) { b.system("tag", tag); }

}  // namespace morva::blocks
