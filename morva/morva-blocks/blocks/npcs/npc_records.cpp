#include "morva/morva-blocks/blocks/npcs/npc_records.h"

#include "morva/morva-blocks/declare.h"

namespace morva::blocks {

using namespace declare;

namespace {

FieldType behaviours() {
    return one_of({"idle", "wander", "patrol", "chase", "flee", "follow", "guard"});
}
FieldType states() {
    return one_of(
        {"idle", "wander", "patrol", "chase", "flee", "follow", "guard", "return", "move", "dead"});
}
FieldType wave_count() { return integer(0, 1000000); }

}  // namespace

const FieldTable<NpcRecord>& NpcRecord::table() {
    using R = NpcRecord;
    static const auto table = field_table<R>(
        field("kind", &R::kind, text(32)), field("behaviour", &R::behaviour, behaviours()),
        field("state", &R::state, states()), field("target", &R::target, entity()),
        field("leader", &R::leader, entity()), field("team", &R::team, text(32)),
        field("goal", &R::goal, vector3()), field("spawner", &R::spawner, entity()),
        field("wave", &R::wave, wave_count()));
    return table;
}

const FieldTable<PatrolRecord>& PatrolRecord::table() {
    static const auto table =
        field_table<PatrolRecord>(field("points", &PatrolRecord::points, list_of(vector3(), 32)));
    return table;
}

const FieldTable<HomeRecord>& HomeRecord::table() {
    static const auto table =
        field_table<HomeRecord>(field("position", &HomeRecord::position, vector3()));
    return table;
}

const FieldTable<SpawnerRecord>& SpawnerRecord::table() {
    using R = SpawnerRecord;
    static const auto table = field_table<R>(
        field("kind", &R::kind, text(32)), field("every", &R::every, number(0.1, 600)),
        field("max_alive", &R::max_alive, integer(0, 256)),
        field("radius", &R::radius, number(0, 50)), field("enabled", &R::enabled, boolean()),
        field("next_at", &R::next_at, number(0, 1e9)));
    return table;
}

const FieldTable<WaveRecord>& WaveRecord::table() {
    using R = WaveRecord;
    static const auto table = field_table<R>(
        field("number", &R::number, wave_count()), field("alive", &R::alive, integer(0, 100000)),
        field("state", &R::state, one_of({"waiting", "running", "cleared"})),
        field("since", &R::since, declare::number(0, 1e9)));
    return table;
}

const FieldTable<LadderRecord>& LadderRecord::table() {
    static const auto table = field_table<LadderRecord>();
    return table;
}

const FieldTable<LiftRecord>& LiftRecord::table() {
    using R = LiftRecord;
    static const auto table =
        field_table<R>(field("stops", &R::stops, list_of(number(-1000, 1000), 16)),
                       field("speed", &R::speed, number(0.5, 10)));
    return table;
}

const FieldTable<NpcEntity>& NpcEntity::table() {
    static const auto table = field_table<NpcEntity>(field("npc", &NpcEntity::npc, entity()));
    return table;
}

const FieldTable<NpcAggro>& NpcAggro::table() {
    using R = NpcAggro;
    static const auto table =
        field_table<R>(field("npc", &R::npc, entity()), field("target", &R::target, entity()));
    return table;
}

const FieldTable<NpcAttacked>& NpcAttacked::table() {
    using R = NpcAttacked;
    static const auto table =
        field_table<R>(field("npc", &R::npc, entity()), field("target", &R::target, entity()),
                       field("damage", &R::damage, number(0, 10000)));
    return table;
}

const FieldTable<NpcDied>& NpcDied::table() {
    using R = NpcDied;
    static const auto table =
        field_table<R>(field("npc", &R::npc, entity()), field("killer", &R::killer, entity()));
    return table;
}

const FieldTable<NpcWave>& NpcWave::table() {
    static const auto table = field_table<NpcWave>(field("n", &NpcWave::n, integer(1, 1000000)));
    return table;
}

const FieldTable<NpcTalk>& NpcTalk::table() {
    using R = NpcTalk;
    static const auto table =
        field_table<R>(field("player", &R::player, entity()), field("npc", &R::npc, entity()));
    return table;
}

}  // namespace morva::blocks
