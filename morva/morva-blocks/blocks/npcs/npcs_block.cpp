#include "morva/morva-blocks/blocks/npcs/npcs_block.h"

#include "morva/morva-blocks/blocks/npcs/npc_kinds.h"
#include "morva/morva-blocks/blocks/npcs/npc_records.h"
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

    d.components.push_back(component("Npc", NpcRecord::table(), true));
    d.components.push_back(component("Patrol", PatrolRecord::table(), false));
    d.components.push_back(component("Home", HomeRecord::table(), false));
    d.components.push_back(component("Spawner", SpawnerRecord::table(), false));
    d.components.push_back(component("Wave", WaveRecord::table(), true));
    // `Ladder` and `Lift` stay in a game's configuration only while `floors` is on.
    d.components.push_back(component("Ladder", LadderRecord::table(), false));
    d.components.push_back(component("Lift", LiftRecord::table(), false));

    d.events.push_back(event("Spawned", NpcEntity::table()));
    d.events.push_back(event("Aggro", NpcAggro::table()));
    d.events.push_back(event("Attacked", NpcAttacked::table()));
    d.events.push_back(event("Died", NpcDied::table()));
    d.events.push_back(event("Arrived", NpcEntity::table()));
    d.events.push_back(event("WaveStarted", NpcWave::table()));
    d.events.push_back(event("WaveCleared", NpcWave::table()));
    d.events.push_back(event("Talk", NpcTalk::table()));
    d.events.push_back(event("Stuck", NpcEntity::table()));
    d.events.back().known = KnownEvent::npc_stuck;

    auto npc = [] { return param("npc", entity()); };
    auto wave = [] { return param("n", integer(1, 1000000)); };
    d.functions.push_back(
        function("spawn", items<ParamDecl>(param("kind", text(32)), param("position", vector3())),
                 entity(), {}));
    d.functions.push_back(function("despawn", items<ParamDecl>(npc()), std::nullopt, {}));
    d.functions.push_back(
        function("setBehaviour", items<ParamDecl>(npc(), param("name", text(32))), boolean(), {}));
    d.functions.push_back(function("setTarget", items<ParamDecl>(npc(), param("target", entity())),
                                   std::nullopt, {}));
    d.functions.push_back(
        function("follow", items<ParamDecl>(npc(), param("leader", entity())), std::nullopt, {}));
    d.functions.push_back(
        function("moveTo", items<ParamDecl>(npc(), param("position", vector3())), boolean(), {}));
    d.functions.push_back(
        function("alive", items<ParamDecl>(param("kind", text(32))), entities(), {}));
    d.functions.push_back(function("startWave",
                                   items<ParamDecl>(wave(), param("kinds", list_of(text(32), 16)),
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
