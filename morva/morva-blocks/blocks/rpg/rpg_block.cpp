#include "morva/morva-blocks/blocks/rpg/rpg_block.h"

#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include "morva/morva-blocks/blocks/rpg/rpg_checks.h"
#include "morva/morva-blocks/blocks/rpg/rpg_records.h"
#include "morva/morva-blocks/blocks/rpg/rpg_settings.h"
#include "morva/morva-blocks/declare.h"

namespace morva::blocks {

using namespace declare;

namespace {

// The block's script functions in their fixed order, with the parameters and results scripts
// call them with; their natives come with the kit's own code.
void add_rpg_functions(BlockDescriptor& d) {
    const std::int64_t i64_min = std::numeric_limits<std::int64_t>::min();
    const std::int64_t i64_max = std::numeric_limits<std::int64_t>::max();
    const auto player = [] { return param("player", entity()); };
    const auto hero = [] { return param("hero", text(32)); };
    const auto target = [] { return param("target", text(16)); };
    const auto amount = [] { return param("n", integer(0, 1000000)); };
    const auto add = [&](const char* name, std::vector<ParamDecl> params,
                         std::optional<FieldType> returns) {
        d.functions.push_back(function(name, std::move(params), std::move(returns), {}));
    };
    add("party", items<ParamDecl>(player()), list_of(text(32), 4));
    add("recruit", items<ParamDecl>(player(), hero()), boolean());
    add("dismiss", items<ParamDecl>(player(), hero()), boolean());
    add("hero_stats", items<ParamDecl>(player(), hero()), list_of(integer(i64_min, i64_max), 11));
    add("equipped", items<ParamDecl>(player(), hero()), list_of(text(32), 3));
    add("hero_skills", items<ParamDecl>(player(), hero()), list_of(text(32), 64));
    add("equip", items<ParamDecl>(player(), hero(), param("item", text(64))), boolean());
    add("use_item", items<ParamDecl>(player(), param("item", text(64)), hero()), boolean());
    add("wearable", items<ParamDecl>(player(), param("slot", text(16))), list_of(text(32), 64));
    add("field_items", items<ParamDecl>(player()), list_of(text(32), 64));
    add("item_name", items<ParamDecl>(param("item", text(64))), text(64));
    add("ui", {}, boolean());
    add("travel",
        items<ParamDecl>(player(), param("map", text(32)), param("x", integer(-1000, 1000)),
                         param("y", integer(-1000, 1000)), param("facing", text(8))),
        std::nullopt);
    add("map_of", items<ParamDecl>(player()), text(32));
    add("tile_of", items<ParamDecl>(player()), list_of(integer(-1, 1000), 2));
    add("start_battle",
        items<ParamDecl>(player(), param("troop", text(32)), param("can_flee", boolean()),
                         param("on_defeat", text(16))),
        boolean());
    add("in_battle", items<ParamDecl>(player()), boolean());
    add("battle_damage", items<ParamDecl>(player(), target(), amount()), boolean());
    add("battle_heal", items<ParamDecl>(player(), target(), amount(), param("revive", boolean())),
        boolean());
    add("battle_status",
        items<ParamDecl>(player(), target(), param("status", text(32)),
                         param("turns", integer(0, 99))),
        boolean());
    add("battle_text", items<ParamDecl>(player(), param("text", text(120))), boolean());
    add("enemy_act",
        items<ParamDecl>(player(), param("slot", integer(0, 8)), param("skill", text(32)),
                         target()),
        boolean());
    add("watch_enemy", items<ParamDecl>(param("enemy", text(32))), std::nullopt);
    add("watch_command", items<ParamDecl>(param("command", text(128))), std::nullopt);
    add("set_inn", items<ParamDecl>(player(), param("position", vector3())), std::nullopt);
    add("flag", items<ParamDecl>(player(), param("name", text(32))), boolean());
    add("set_flag", items<ParamDecl>(player(), param("name", text(32)), param("on", boolean())),
        std::nullopt);
    add("var", items<ParamDecl>(player(), param("name", text(32))), integer(i64_min, i64_max));
    add("set_var",
        items<ParamDecl>(player(), param("name", text(32)),
                         param("value", integer(-1000000000, 1000000000))),
        std::nullopt);
}

// The five database tables in their fixed order, each row a record.
void add_rpg_tables(BlockDescriptor& d) {
    d.tables.push_back(table("heroes", 64, HeroRowRecord::table().fields()));
    d.tables.push_back(table("enemies", 256, EnemyRowRecord::table().fields()));
    d.tables.push_back(table("skills", 256, SkillRowRecord::table().fields()));
    d.tables.push_back(table("troops", 256, TroopRowRecord::table().fields()));
    d.tables.push_back(table("encounters", 64, EncounterRowRecord::table().fields()));

    d.tables[0].row_check = check_hero_rows;
    d.tables[1].row_check = check_enemy_rows;
    d.tables[2].row_check = check_skill_rows;
    d.tables[3].row_check = check_troop_rows;
    d.tables[4].row_check = check_encounter_rows;
}

}  // namespace

const FieldTable<RpgSettings>& RpgSettings::table() {
    using S = RpgSettings;
    static const auto table = field_table<S>(
        field("start_map", &S::start_map, text(32)),
        field("start_tile", &S::start_tile, list_of(integer(0, 127), 2)),
        field("start_facing", &S::start_facing, one_of({"down", "up", "left", "right"})),
        field("step_seconds", &S::step_seconds, number(0.05, 2)),
        field("encounter_steps", &S::encounter_steps, integer(0, 1000)),
        field("defeat", &S::defeat, one_of({"inn", "continue"})),
        field("defeat_gold_loss", &S::defeat_gold_loss, number(0, 1)),
        field("battle_speed", &S::battle_speed, one_of({"normal", "fast"})),
        field("party_max", &S::party_max, integer(1, 4)),
        field("start_party", &S::start_party, list_of(text(32), 4)),
        field("gold_tradeable", &S::gold_tradeable, boolean()), field("ui", &S::ui, boolean()),
        field("movement", &S::movement, one_of({"grid", "free"})),
        field("save_version", &S::save_version, integer(0, 1000000)));
    return table;
}

BlockDescriptor declare_rpg_block() {
    BlockDescriptor d;
    d.name = "rpg";
    d.version = {1, 0};
    d.settings = rpg_settings_table().fields();
    d.events.push_back(event("BattleStarted", RpgBattleStarted::table()));
    d.events.push_back(event("RoundEnded", RpgRoundEnded::table()));
    d.events.push_back(event("SkillHook", RpgSkillHook::table()));
    d.events.push_back(event("EnemyTurn", RpgEnemyTurn::table()));
    d.events.push_back(event("BattleEnded", RpgBattleEnded::table()));
    d.events.push_back(event("LevelUp", RpgLevelUp::table()));
    d.events.push_back(event("EventStarted", RpgEventStarted::table()));
    d.events.push_back(event("AdventureLoaded", RpgAdventureLoaded::table()));
    d.events.push_back(event("Command", RpgCommand::table()));
    add_rpg_functions(d);
    d.systems.push_back(system("rpg_start", 0));
    d.systems.push_back(system("battles", 0));
    d.systems.push_back(system("rpg_events", 1));
    add_rpg_tables(d);
    return d;
}

}  // namespace morva::blocks
