/*
 * Builds what a player's client shows from the respawn record, the settings and two values of the
 * health block. Without a record the view is empty; otherwise current health decides between the
 * alive and the dead form.
 */
#include "morva/morva-blocks/blocks/respawn/live/death_screen.h"

#include <algorithm>

#include "morva/morva-blocks/blocks/npcs/live/npc_record.h"
#include "morva/morva-blocks/blocks/respawn/live/respawn_record.h"
#include "morva/morva-blocks/runtime/match_reads.h"
#include "morva/morva-blocks/runtime/player_reads.h"
#include "morva/morva-blocks/settings/config_reads.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/registry/registry.h"

namespace morva::blocks {

namespace {

std::optional<std::string> unless_empty(const std::string& text) {
    return text.empty() ? std::nullopt : std::optional<std::string>(text);
}

}  // namespace

std::string display_name_of(const world::World& world, ScriptId entity) {
    if (auto name = player_name(world, entity)) return *name;
    // An NPC with an empty name falls through to "someone".
    if (auto npc = npc_look_of(world, entity); npc && !npc->name.empty()) return npc->name;
    return "someone";
}

DeathScreenView death_screen_view_of(const world::World& world, ScriptId player, double now) {
    const auto r = respawn_of(world, player);
    if (!r) return std::monostate{};
    const RespawnSettings& settings = read_respawn_settings(world);
    const RespawnContext* c = respawn_context(world);
    // Stays null without the health block, and the reads below then yield nothing.
    const ValueList* health =
        c && c->health ? world::component_values(world, player, *c->health) : nullptr;
    // The health block's values, read where its context found them.
    const auto health_value = [&](const std::optional<std::size_t>& at) -> const Value* {
        return health && at ? item_at(*health, *at) : nullptr;
    };
    const auto current = number_of(health_value(c ? c->health_current : std::nullopt));
    // Health that cannot be read counts as alive, so no death screen appears in a game without
    // health.
    if (!current || *current > 0) {
        return AliveView{r->protected_until > now, r->checkpoint, r->reached, settings.toasts};
    }
    DeadView v;
    if (r->killer) v.killer_name = display_name_of(world, *r->killer);
    if (r->spectating) v.target_name = display_name_of(world, *r->spectating);
    v.title = unless_empty(settings.death_title);
    v.waiting_text = unless_empty(settings.waiting_text);
    v.killer = r->killer;
    const double respawn_at =
        number_of(health_value(c ? c->health_respawn_at : std::nullopt)).value_or(0);
    // A return time of 0 means no countdown. With 12 and `now` at 9.5, 2.5 s are left; a time
    // already past gives 0.
    v.seconds_left = respawn_at > 0 ? std::max(respawn_at - now, 0.0) : 0;
    v.death_cam_seconds = settings.death_cam_seconds;
    v.button = settings.mode == 1;
    // Only button mode can be ready, and only once the countdown is over.
    v.ready = v.button && v.seconds_left <= 0;
    v.round_running = settings.mode == 2 && round_running(world);
    // With spectating switched off this is false even if the record still names a target.
    v.watching = r->spectating.has_value() && settings.spectate != 2;
    v.spectating = r->spectating;
    v.checkpoint = r->checkpoint;
    v.reached = r->reached;
    v.toasts = settings.toasts;
    return v;
}

}  // namespace morva::blocks
