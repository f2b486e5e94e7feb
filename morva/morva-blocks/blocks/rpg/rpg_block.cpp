#include "morva/morva-blocks/blocks/rpg/rpg_block.h"

#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include "morva/morva-blocks/blocks/rpg/rpg_checks.h"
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

// The five database tables in their fixed order; the kit reads their rows by column position.
void add_rpg_tables(BlockDescriptor& d) {
    const auto id = [] { return field("id", text(32), empty_text()); };
    const auto name = [] { return field("name", text(32), empty_text()); };
    const auto ids = [] { return list_of(text(32), 16); };
    const auto append = [](std::vector<FieldDef>& to, std::vector<FieldDef> more) {
        for (FieldDef& f : more) to.push_back(std::move(f));
    };

    std::vector<FieldDef> heroes = items<FieldDef>(
        id(), name(), field("sprite", text(128), empty_text()),
        field("portrait", text(128), empty_text()), field("level", integer(1, 99), whole(1)));
    append(heroes, stat_fields({30, 0, 10, 5, 5, 5}, 1));
    std::vector<FieldDef> growth = stat_fields({5, 1, 2, 1, 1, 1}, 0);
    ValueList growth_default;
    for (const FieldDef& f : growth) growth_default.push_back(f.default_value);
    append(heroes,
           items<FieldDef>(
               field("growth", FieldType::record(std::move(growth)),
                     Value::list(std::move(growth_default))),
               field("curve", number(0.1, 10), num(1.0)),
               field("skills",
                     list_of(
                         FieldType::record(items<FieldDef>(field("level", integer(1, 99), whole(1)),
                                                           field("skill", text(32), empty_text()))),
                         32),
                     empty_list()),
               field("equip",
                     FieldType::record(items<FieldDef>(field("weapon", text(32), empty_text()),
                                                       field("armor", text(32), empty_text()),
                                                       field("accessory", text(32), empty_text()))),
                     texts({"", "", ""}))));
    d.tables.push_back(table("heroes", 64, std::move(heroes)));

    std::vector<FieldDef> enemies =
        items<FieldDef>(id(), name(), field("battle_sprite", text(128), empty_text()));
    append(enemies, stat_fields({20, 0, 8, 4, 4, 4}, 1));
    append(enemies, items<FieldDef>(field("xp", integer(0, 1000000), whole(0)),
                                    field("gold", integer(0, 1000000), whole(0)),
                                    field("drops",
                                          list_of(FieldType::record(items<FieldDef>(
                                                      field("item", text(32), empty_text()),
                                                      field("chance", number(0, 1), num(1.0)))),
                                                  16),
                                          empty_list()),
                                    field("actions",
                                          list_of(FieldType::record(items<FieldDef>(
                                                      field("skill", text(32), empty_text()),
                                                      field("weight", integer(1, 1000), whole(1)),
                                                      field("when", text(16), empty_text()))),
                                                  16),
                                          empty_list()),
                                    field("weak", ids(), empty_list()),
                                    field("resist", ids(), empty_list())));
    d.tables.push_back(table("enemies", 256, std::move(enemies)));

    d.tables.push_back(table(
        "skills", 256,
        items<FieldDef>(
            id(), name(), field("description", text(120), empty_text()),
            enum_field("target", one_of({"enemy", "enemies", "ally", "allies", "self"}), "enemy"),
            field("cost", integer(0, 9999), whole(0)), field("power", integer(0, 99999), whole(10)),
            enum_field("kind", one_of({"physical", "magic", "heal", "status"}), "physical"),
            field("element", text(32), empty_text()), field("status", text(32), empty_text()),
            field("chance", integer(0, 100), whole(100)), field("turns", integer(1, 99), whole(3)),
            field("revive", boolean(), no()), field("effect", text(128), empty_text()),
            field("hook", text(32), empty_text()))));

    d.tables.push_back(table(
        "troops", 256,
        items<FieldDef>(
            id(),
            field("members",
                  list_of(FieldType::record(items<FieldDef>(field("enemy", text(32), empty_text()),
                                                            field("x", number(-1, 1), num(0)))),
                          6),
                  empty_list()),
            field("background", text(128), empty_text()))));

    d.tables.push_back(
        table("encounters", 64,
              items<FieldDef>(id(),
                              field("troops",
                                    list_of(FieldType::record(items<FieldDef>(
                                                field("troop", text(32), empty_text()),
                                                field("weight", integer(1, 1000), whole(1)))),
                                            16),
                                    empty_list()),
                              field("steps", integer(0, 1000), whole(0)))));

    d.tables[0].row_check = check_hero_rows;
    d.tables[1].row_check = check_enemy_rows;
    d.tables[2].row_check = check_skill_rows;
    d.tables[3].row_check = check_troop_rows;
    d.tables[4].row_check = check_encounter_rows;
}

}  // namespace

std::vector<FieldDef> stat_fields(const std::array<std::int64_t, 6>& defaults,
                                  std::int64_t hp_min) {
    static constexpr const char* names[] = {"hp", "mp", "atk", "def", "mag", "spd"};
    std::vector<FieldDef> fields;
    fields.reserve(6);
    for (std::size_t i = 0; i < 6; ++i) {
        fields.push_back(field(names[i], integer(i == 0 ? hp_min : 0, 99999), whole(defaults[i])));
    }
    return fields;
}

const FieldTable<RpgSettings>& rpg_settings_table() {
    using S = RpgSettings;
    static const auto table = field_table<S>(
        field("start_map", &S::start_map, text(32), empty_text()),
        field("start_tile", &S::start_tile, list_of(integer(0, 127), 2),
              Value::list({whole(0), whole(0)})),
        field("start_facing", &S::start_facing, one_of({"down", "up", "left", "right"}), "down"),
        field("step_seconds", &S::step_seconds, number(0.05, 2), 0.2),
        field("encounter_steps", &S::encounter_steps, integer(0, 1000), 30),
        field("defeat", &S::defeat, one_of({"inn", "continue"}), "inn"),
        field("defeat_gold_loss", &S::defeat_gold_loss, number(0, 1), 0.5),
        field("battle_speed", &S::battle_speed, one_of({"normal", "fast"}), "normal"),
        field("party_max", &S::party_max, integer(1, 4), 4),
        field("start_party", &S::start_party, list_of(text(32), 4), empty_list()),
        field("gold_tradeable", &S::gold_tradeable, boolean(), false),
        field("ui", &S::ui, boolean(), true),
        field("movement", &S::movement, one_of({"grid", "free"}), "grid"),
        field("save_version", &S::save_version, integer(0, 1000000), 0));
    return table;
}

BlockDescriptor declare_rpg_block() {
    BlockDescriptor d;
    d.name = "rpg";
    d.version = {1, 0};
    d.settings = rpg_settings_table().fields();
    const auto player = [] { return param("player", entity()); };
    d.events.push_back(
        event("BattleStarted", items<ParamDecl>(player(), param("troop", text(32)))));
    d.events.push_back(
        event("RoundEnded", items<ParamDecl>(player(), param("round", integer(1, 100000)))));
    d.events.push_back(
        event("SkillHook",
              items<ParamDecl>(player(), param("skill", text(32)), param("hook", text(32)),
                               param("user", text(16)), param("targets", list_of(text(32), 8)))));
    d.events.push_back(event("EnemyTurn", items<ParamDecl>(player(), param("slot", integer(0, 8)),
                                                           param("enemy", text(32)))));
    d.events.push_back(event("BattleEnded", items<ParamDecl>(player(), param("outcome", text(8)))));
    d.events.push_back(event("LevelUp", items<ParamDecl>(player(), param("hero", text(32)),
                                                         param("level", integer(1, 99)))));
    d.events.push_back(event("EventStarted", items<ParamDecl>(player(), param("map", text(32)),
                                                              param("event", text(32)))));
    d.events.push_back(event("AdventureLoaded",
                             items<ParamDecl>(player(), param("notes", list_of(text(120), 16)))));
    d.events.push_back(event("Command", items<ParamDecl>(player(), param("name", text(32)),
                                                         param("keys", list_of(text(32), 16)),
                                                         param("values", list_of(text(120), 16)))));
    add_rpg_functions(d);
    d.systems.push_back(system("rpg_start", 0));
    d.systems.push_back(system("battles", 0));
    d.systems.push_back(system("rpg_events", 1));
    add_rpg_tables(d);
    return d;
}

}  // namespace morva::blocks
