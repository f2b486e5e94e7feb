#include "morva/morva-blocks/blocks/npcs/npcs_block.h"

#include "morva/morva-blocks/blocks/npcs/npc_kinds.h"
#include "morva/morva-blocks/blocks/npcs/npcs_settings.h"
#include "morva/morva-blocks/declare.h"
#include "morva/morva-blocks/settings/settings_steps.h"

namespace morva::blocks {

using namespace declare;

namespace {

// Lifts and ladders join floors; a game without floors has neither.
void prune_unused_floors(BlockConfig& own, std::span<const BlockConfig>) {
    if (!npcs_settings_table().read(own.settings).floors) {
        drop_component(own, "Lift");
        drop_component(own, "Ladder");
    }
}

}  // namespace

const FieldTable<NpcsSettings>& npcs_settings_table() {
    using S = NpcsSettings;
    const auto per_kind = [](FieldType type) { return list_of(std::move(type), 16); };
    static const auto table = field_table<S>(
        field("kinds", &S::kinds, per_kind(text(32)), texts({"zombie"})),
        field("behaviours", &S::behaviours,
              per_kind(one_of({"idle", "wander", "patrol", "chase", "flee", "follow", "guard"})),
              empty_list()),
        field("health", &S::health, per_kind(number(0, 100000)), empty_list()),
        field("speed", &S::speed, per_kind(number(0.5, 20)), empty_list()),
        field("weapons", &S::weapons, per_kind(text(32)), empty_list()),
        field("aggro", &S::aggro, per_kind(number(0, 200)), empty_list()),
        field("leash", &S::leash, per_kind(number(0, 1000)), empty_list()),
        field("team", &S::team, per_kind(text(32)), empty_list()),
        field("outfits", &S::outfits, per_kind(text(32)), empty_list()),
        field("names", &S::names, per_kind(text(32)), empty_list()),
        field("flee_at", &S::flee_at, per_kind(number(0, 1)), empty_list()),
        field("max_npcs", &S::max_npcs, integer(0, 500), 60),
        field("corpse_seconds", &S::corpse_seconds, number(0, 60), 2.0),
        field("wave_hud", &S::wave_hud, boolean(), true),
        field("wave_rate", &S::wave_rate, number(0.1, 30), 2.0),
        field("talk", &S::talk, boolean(), true),
        field("scale", &S::scale, per_kind(number(0.5, 4)), empty_list()),
        field("floors", &S::floors, boolean(), false),
        field("models", &S::models, per_kind(text(64)), empty_list()));
    return table;
}

BlockDescriptor declare_npcs_block() {
    BlockDescriptor d;
    d.name = "npcs";
    d.version = {1, 0};
    d.needs = {"health"};
    d.settings = npcs_settings_table().fields();

    const std::initializer_list<const char*> behaviours = {"idle", "wander", "patrol", "chase",
                                                           "flee", "follow", "guard"};
    const std::initializer_list<const char*> states = {
        "idle", "wander", "patrol", "chase", "flee", "follow", "guard", "return", "move", "dead"};
    d.components.push_back(component(
        "Npc",
        items<FieldDef>(
            field("kind", text(32), Value::string("zombie")),
            enum_field("behaviour", one_of(behaviours), "chase"),
            enum_field("state", one_of(states), "chase"), field("target", entity(), no_entity()),
            field("leader", entity(), no_entity()), field("team", text(32), empty_text()),
            field("goal", vector3(), zero3()), field("spawner", entity(), no_entity()),
            field("wave", integer(0, 1000000), whole(0))),
        true, std::nullopt));
    d.components.push_back(
        component("Patrol", items<FieldDef>(field("points", list_of(vector3(), 32), empty_list())),
                  false, std::nullopt));
    d.components.push_back(component("Home", items<FieldDef>(field("position", vector3(), zero3())),
                                     false, std::nullopt));
    d.components.push_back(component(
        "Spawner",
        items<FieldDef>(
            field("kind", text(32), empty_text()), field("every", number(0.1, 600), num(5)),
            field("max_alive", integer(0, 256), whole(5)), field("radius", number(0, 50), num(3)),
            field("enabled", boolean(), yes()), field("next_at", number(0, 1e9), num(0))),
        false, std::nullopt));
    d.components.push_back(component(
        "Wave",
        items<FieldDef>(field("number", integer(0, 1000000), whole(0)),
                        field("alive", integer(0, 100000), whole(0)),
                        enum_field("state", one_of({"waiting", "running", "cleared"}), "waiting"),
                        field("since", number(0, 1e9), num(0))),
        true, std::nullopt));
    // `Ladder` and `Lift` stay in a game's configuration only while `floors` is on.
    d.components.push_back(component("Ladder", {}, false, std::nullopt));
    d.components.push_back(
        component("Lift",
                  items<FieldDef>(field("stops", list_of(number(-1000, 1000), 16), empty_list()),
                                  field("speed", number(0.5, 10), num(2))),
                  false, std::nullopt));

    auto npc = [] { return param("npc", entity()); };
    auto wave = [] { return param("n", integer(1, 1000000)); };
    d.events.push_back(event("Spawned", items<ParamDecl>(npc())));
    d.events.push_back(event("Aggro", items<ParamDecl>(npc(), param("target", entity()))));
    d.events.push_back(event("Attacked", items<ParamDecl>(npc(), param("target", entity()),
                                                          param("damage", number(0, 10000)))));
    d.events.push_back(event("Died", items<ParamDecl>(npc(), param("killer", entity()))));
    d.events.push_back(event("Arrived", items<ParamDecl>(npc())));
    d.events.push_back(event("WaveStarted", items<ParamDecl>(wave())));
    d.events.push_back(event("WaveCleared", items<ParamDecl>(wave())));
    d.events.push_back(event("Talk", items<ParamDecl>(param("player", entity()), npc())));
    d.events.push_back(event("Stuck", items<ParamDecl>(npc())));

    d.functions.push_back(function(
        "spawn", items<ParamDecl>(given_param("kind", text(32)), param("position", vector3())),
        entity(), {}));
    d.functions.push_back(function("despawn", items<ParamDecl>(npc()), std::nullopt, {}));
    d.functions.push_back(function(
        "setBehaviour", items<ParamDecl>(npc(), given_param("name", text(32))), boolean(), {}));
    d.functions.push_back(function("setTarget", items<ParamDecl>(npc(), param("target", entity())),
                                   std::nullopt, {}));
    d.functions.push_back(
        function("follow", items<ParamDecl>(npc(), param("leader", entity())), std::nullopt, {}));
    d.functions.push_back(
        function("moveTo", items<ParamDecl>(npc(), param("position", vector3())), boolean(), {}));
    d.functions.push_back(
        function("alive", items<ParamDecl>(given_param("kind", text(32))), entities(), {}));
    d.functions.push_back(
        function("startWave",
                 items<ParamDecl>(wave(), given_param("kinds", list_of(text(32), 16)),
                                  param("counts", list_of(integer(0, 1024), 16))),
                 std::nullopt, {}));
    d.functions.push_back(function("stopWaves", {}, std::nullopt, {}));
    // Engine calls for other blocks (trails, pets), found by handle: a path answers its points, no
    // path an empty list, a used-up budget of limited searches nothing; a walkable point or
    // nothing.
    d.functions.push_back(
        function("find_npc_path",
                 items<ParamDecl>(param("start", vector3()), param("goal", vector3()),
                                  param("limited", boolean())),
                 list_of(vector3(), 20000), {}));
    d.functions.push_back(
        function("nearest_walkable_point",
                 items<ParamDecl>(param("point", vector3()), param("radius", number(0, 1000))),
                 vector3(), {}));

    for (const char* name : {"spawners", "waves", "brains", "talk"})
        d.systems.push_back(system(name, 0));
    d.settings_steps.prune_after_tables = prune_unused_floors;
    // After the quests' checks, before the abilities'.
    d.settings_steps.later_check = {check_npc_kinds, false, 20};
    d.checks_own_arguments = true;
    return d;
}

}  // namespace morva::blocks
