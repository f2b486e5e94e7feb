/*
 * Looks up the block's settings and the kinds, events and calls by name through the resolver to
 * fill an RpgContext, and hands readers the settings part of a world's context.
 */
#include "morva/morva-kit-rpg/state/rpg_settings.h"

namespace morva::kit_rpg {

RpgContext resolve_rpg_context(world::ContextResolver& r) {
    RpgContext c;
    c.settings = r.settings(blocks::rpg_settings_table());
    c.map_event = r.kind("MapEvent");
    c.grid_walk = r.kind("GridWalk");
    c.sprite = r.kind("Sprite");
    c.inventory = r.kind("Inventory");
    c.transform = r.kind("Transform");
    c.command = r.event("Command");
    c.battle_started = r.event("BattleStarted");
    c.round_ended = r.event("RoundEnded");
    c.skill_hook = r.event("SkillHook");
    c.enemy_turn = r.event("EnemyTurn");
    c.battle_ended = r.event("BattleEnded");
    c.level_up = r.event("LevelUp");
    c.event_started = r.event("EventStarted");
    c.adventure_loaded = r.event("AdventureLoaded");
    c.traveled = r.event_of("maps", "Traveled");
    // These lookups name the owning block first and then the call, since the calls belong to
    // blocks other than rpg.
    c.freeze = r.call_if_used("player_controller", "freeze");
    c.inventory_take = r.call_if_used("inventory", "take");
    c.inventory_give = r.call_if_used("inventory", "give");
    c.inventory_clear = r.call_if_used("inventory", "clear");
    c.inventory_count = r.call_if_used("inventory", "count");
    c.currency_add = r.call_if_used("currency", "add");
    c.currency_balance = r.call_if_used("currency", "balance");
    c.effects_play = r.call_if_used("effects", "play");
    c.effects_sound = r.call_if_used("effects", "sound");
    return c;
}

// Returns a copy, so changing it does not reach the world. Without a context the table's defaults
// stand in, and callers need no null check of their own.
RpgSettings rpg_settings(const world::World& world) {
    const RpgContext* c = rpg_context(world);
    return c ? c->settings : blocks::rpg_settings_table().defaults();
}

}  // namespace morva::kit_rpg
