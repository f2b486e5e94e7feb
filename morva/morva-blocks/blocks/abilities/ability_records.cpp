/*
 * Describes the block's stored records and event payloads as field tables, tying each struct
 * member to a name and a value type. Each table is built on first use and then shared by
 * reference. The small helpers fix the id lengths and the loadout limit in one place, so records
 * and events that carry the same kind of id agree on its size.
 */
#include "morva/morva-blocks/blocks/abilities/ability_records.h"

#include "morva/morva-blocks/declare.h"

namespace morva::blocks {

using namespace declare;

namespace {

FieldType ability_id() { return text(16); }
FieldType status_id() { return text(32); }
// Gives every loadout list the same limit, which the side-by-side lists below need.
FieldType loadout_of(FieldType element) { return list_of(std::move(element), loadout_limit); }

}  // namespace

// Index n of the ids, ready times and charges describes the same ability, so the three lists must
// grow, shrink and reorder together. The charge range starts at 0 for a spent ability and ends at
// 9, the cap used when recharging.
const FieldTable<AbilitiesRecord>& AbilitiesRecord::table() {
    using R = AbilitiesRecord;
    // Lists read item for item: one item per ability side by side.
    static const auto table = field_table<R>(
        parallel_field("ids", &R::ids, loadout_of(ability_id())),
        parallel_field("ready_at", &R::ready_at, loadout_of(number(0, 4294967296.0))),
        parallel_field("charges", &R::charges, loadout_of(integer(0, 9))),
        field("mana", &R::mana, number(0, 10000)));
    return table;
}

const FieldTable<StatusPadRecord>& StatusPadRecord::table() {
    using R = StatusPadRecord;
    // The pad's duration stops at 600 seconds, a tighter range than the 3600 that the script
    // function apply accepts.
    static const auto table = field_table<R>(field("status", &R::status, status_id()),
                                             field("seconds", &R::seconds, number(0, 600)));
    return table;
}

const FieldTable<AbilityCast>& AbilityCast::table() {
    using R = AbilityCast;
    static const auto table =
        field_table<R>(field("player", &R::player, entity()), field("id", &R::id, ability_id()),
                       field("origin", &R::origin, vector3()), field("dir", &R::dir, vector3()));
    return table;
}

const FieldTable<AbilityRefused>& AbilityRefused::table() {
    using R = AbilityRefused;
    static const auto table =
        field_table<R>(field("player", &R::player, entity()), field("id", &R::id, ability_id()),
                       field("reason", &R::reason, text(16)));
    return table;
}

const FieldTable<StatusApplied>& StatusApplied::table() {
    using R = StatusApplied;
    // The namespace must be spelled out because the struct's own member named entity hides the
    // function inside this method.
    static const auto table = field_table<R>(field("entity", &R::entity, declare::entity()),
                                             field("status", &R::status, status_id()),
                                             field("stacks", &R::stacks, integer(0, 99)));
    return table;
}

// Serves both the Expired and the Ticked event, which is why it holds no stack count.
const FieldTable<StatusOf>& StatusOf::table() {
    using R = StatusOf;
    static const auto table = field_table<R>(field("entity", &R::entity, declare::entity()),
                                             field("status", &R::status, status_id()));
    return table;
}

}  // namespace morva::blocks
