// The tagger block's behaviour: the `tag` system. A fresh primary press of a player of the
// tagging team, off cooldown, casts the player's aim; the first body it meets, when it is a
// player of the tagged team, is tagged (`Tag`). The block moves nobody between teams.

#include <cmath>
#include <limits>

#include "morva/morva-blocks/blocks/rounds/live/match_time.h"
#include "morva/morva-blocks/blocks/tagger/reads/tagger_context.h"
#include "morva/morva-blocks/blocks/tagger/tagger_records.h"
#include "morva/morva-blocks/blocks/teams/live/team_ops.h"
#include "morva/morva-blocks/live/behaviours.h"
#include "morva/morva-blocks/settings/config_reads.h"
#include "morva/morva-world/blocks/block_records.h"
#include "morva/morva-world/characters/body.h"
#include "morva/morva-world/characters/state.h"
#include "morva/morva-world/players/joins.h"
#include "morva/morva-world/players/players.h"
#include "morva/morva-world/scene/body_lookups.h"

namespace morva::blocks {

namespace {

// The tag system's players, kept in the world so that a tick allocates nothing.
struct TaggerScratch {
    std::vector<ScriptId> players;
};

// A player's tag trigger: the engine's own, never replicated or saved.
struct TaggerTrigger {
    std::optional<std::uint32_t> last_tag;
    bool held = false;
};

// The player the aim of `player` meets first within `range`, when it may be tagged.
std::optional<ScriptId> aimed_target(const world::World& world, ScriptId player, float range,
                                     const std::string& to_team) {
    const auto ray = world::player_aim_ray(world, player);
    if (!ray || !world.physics) return std::nullopt;
    const auto hit = world.physics->cast_ray(ray->origin, ray->direction, range,
                                             world::player_body_handle(world, player));
    if (!hit) return std::nullopt;
    const auto target = world::scene::entity_of_body(world, hit->body);
    if (!target || !world::is_player(world, *target).first) return std::nullopt;
    const auto team = player_team(world, *target);
    if (!team || (!to_team.empty() && *team != to_team)) return std::nullopt;
    return target;
}

void tag(world::World& world) {
    const TaggerContext* c = tagger_context(world);
    if (!c) return;
    const auto range = static_cast<float>(c->settings.range);
    const std::uint32_t cooldown = whole_ticks(world, c->settings.cooldown);
    const std::string& from_team = c->settings.from_team;
    const std::string& to_team = c->settings.to_team;
    const std::uint32_t now = world.tick;
    std::vector<ScriptId>& players = world.store.resource_or_insert<TaggerScratch>().players;
    world::joined_player_ids_into(world, players);
    for (ScriptId player : players) {
        const auto input = world::control_input_of(world, player);
        const bool pressed = input && input->primary != 0;
        // The team is read only for a press: a tick without one reads nothing more.
        const auto team = pressed ? player_team(world, player) : std::nullopt;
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
            world::emit_event(world, &TaggerContext::tag, TagRecord{player, *target});
        }
    }
}

}  // namespace

void bind_tagger(BlockBinder& b) {
    b.context<TaggerContext>(resolve_tagger_context);
    b.system("tag", tag);
}

}  // namespace morva::blocks
