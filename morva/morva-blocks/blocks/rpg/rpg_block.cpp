#include "morva/morva-blocks/blocks/rpg/rpg_block.h"

#include "morva/morva-blocks/declare.h"

namespace morva::blocks {

using namespace declare;

BlockDescriptor declare_rpg_block() {
    BlockDescriptor d;
    d.name = "rpg";
    d.version = {1, 0};
    d.settings = items<FieldDef>(
        field("start_map", text(32), empty_text()),
        field("start_tile", list_of(integer(0, 127), 2), Value::list({whole(0), whole(0)})),
        enum_field("start_facing", one_of({"down", "up", "left", "right"}), "down"),
        field("step_seconds", number(0.05, 2), num(0.2)),
        field("encounter_steps", integer(0, 1000), whole(30)),
        enum_field("defeat", one_of({"inn", "continue"}), "inn"),
        field("defeat_gold_loss", number(0, 1), num(0.5)),
        enum_field("battle_speed", one_of({"normal", "fast"}), "normal"),
        field("party_max", integer(1, 4), whole(4)),
        field("start_party", list_of(text(32), 4), empty_list()),
        field("gold_tradeable", boolean(), no()), field("ui", boolean(), yes()),
        enum_field("movement", one_of({"grid", "free"}), "grid"),
        field("save_version", integer(0, 1000000), whole(0)));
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
    d.systems.push_back(system("rpg_start", 0));
    d.systems.push_back(system("battles", 0));
    d.systems.push_back(system("rpg_events", 1));
    return d;
}

}  // namespace morva::blocks
