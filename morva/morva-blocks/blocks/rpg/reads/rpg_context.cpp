#include "morva/morva-blocks/blocks/rpg/reads/rpg_context.h"

#include <iterator>
#include <string_view>

namespace morva::kit_rpg {

namespace {

// The place of the first block of that name's table of that name; none without either.
std::optional<TablePlace> table_place(const world::World& world, std::string_view block,
                                      std::string_view table) {
    for (std::size_t b = 0; b < world.blocks.size(); ++b) {
        const blocks::BlockDescriptor& d = world.blocks[b].descriptor;
        if (d.name != block) continue;
        for (std::size_t t = 0; t < d.tables.size(); ++t) {
            if (d.tables[t].name == table)
                return TablePlace{static_cast<std::uint32_t>(b), static_cast<std::uint32_t>(t)};
        }
        return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace

RpgContext resolve_rpg_context(world::ContextResolver& r) {
    RpgContext c;
    c.settings = r.settings(blocks::rpg_settings_table());
    static constexpr std::string_view own_tables[] = {"heroes", "enemies", "skills", "troops",
                                                      "encounters"};
    for (std::size_t t = 0; t < std::size(own_tables); ++t)
        c.database_tables[t] = table_place(r.world(), r.block(), own_tables[t]);
    c.database_tables[database_table_count - 1] = table_place(r.world(), "abilities", "status");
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

RpgSettings rpg_settings(const world::World& world) {
    const RpgContext* c = rpg_context(world);
    return c ? c->settings : blocks::rpg_settings_table().defaults();
}

}  // namespace morva::kit_rpg
