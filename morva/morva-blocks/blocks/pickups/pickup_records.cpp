/*
 * Binds each record's members to field names, types and ranges, in one table per record. Each
 * table is built on the first call of its `table()` and shared afterwards, so the returned
 * reference stays valid while the program runs.
 */
#include "morva/morva-blocks/blocks/pickups/pickup_records.h"

#include "morva/morva-blocks/declare.h"

namespace morva::blocks {

using namespace declare;

namespace {

// Upper bound, in world seconds, for the stored times `free_at`, `expires` and `back_at`.
constexpr double time_max = 4294967296.0;

// Also used for the `tool` and `loot` names, so one limit holds for all of them.
FieldType item_name() { return text(32); }

}  // namespace

const FieldTable<PickupRecord>& PickupRecord::table() {
    using R = PickupRecord;
    static const auto table = field_table<R>(
        field("item", &R::item, item_name()), field("count", &R::count, integer(1, 1000000000)),
        field("owner", &R::owner, entity()), field("free_at", &R::free_at, number(0, time_max)),
        field("expires", &R::expires, number(0, time_max)));
    return table;
}

// `count` may be 0 here, unlike in `PickupRecord`, because a no-room notice reports 0 items.
const FieldTable<PickupFeedEntry>& PickupFeedEntry::table() {
    using R = PickupFeedEntry;
    static const auto table = field_table<R>(
        field("item", &R::item, item_name()), field("count", &R::count, integer(0, 1000000000)),
        field("seq", &R::seq, integer(0, 4294967295)), field("full", &R::full, boolean()));
    return table;
}

// `taken` has the same upper bound as `hits`, so even a node that needs 1000 hits can store the
// count that breaks it.
const FieldTable<ResourceNodeRecord>& ResourceNodeRecord::table() {
    using R = ResourceNodeRecord;
    static const auto table = field_table<R>(
        field("item", &R::item, item_name()), field("count", &R::count, integer(1, 999)),
        field("hits", &R::hits, integer(1, 1000)), field("respawn", &R::respawn, number(0, 3600)),
        field("tool", &R::tool, item_name()), field("loot", &R::loot, item_name()),
        field("taken", &R::taken, integer(0, 1000)),
        field("back_at", &R::back_at, number(0, time_max)));
    return table;
}

// The field order is the payload order: player, item, then count.
const FieldTable<ItemsPicked>& ItemsPicked::table() {
    using R = ItemsPicked;
    static const auto table =
        field_table<R>(field("player", &R::player, entity()), field("item", &R::item, item_name()),
                       field("count", &R::count, integer(0, 1000000000)));
    return table;
}

const FieldTable<PickupFull>& PickupFull::table() {
    using R = PickupFull;
    static const auto table =
        field_table<R>(field("player", &R::player, entity()), field("item", &R::item, item_name()));
    return table;
}

// `left` starts at 0 because the breaking hit is reported too.
const FieldTable<NodeHitPayload>& NodeHitPayload::table() {
    using R = NodeHitPayload;
    static const auto table =
        field_table<R>(field("player", &R::player, entity()), field("node", &R::node, entity()),
                       field("left", &R::left, integer(0, 1000)));
    return table;
}

const FieldTable<NodeBroken>& NodeBroken::table() {
    using R = NodeBroken;
    static const auto table =
        field_table<R>(field("player", &R::player, entity()), field("node", &R::node, entity()));
    return table;
}

const FieldTable<NodeBack>& NodeBack::table() {
    static const auto table = field_table<NodeBack>(field("node", &NodeBack::node, entity()));
    return table;
}

}  // namespace morva::blocks
