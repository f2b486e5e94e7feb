/*
 * Declares the maps block: two components and one event, each shaped by the field table of its
 * record. The tables are function-local statics, built on first use and handed out by reference,
 * while the descriptor is a new value at each call. No functions, config tables or needed blocks
 * are set.
 */
#include "morva/morva-blocks/blocks/maps/maps_block.h"

#include "morva/morva-blocks/blocks/maps/maps_records.h"
#include "morva/morva-blocks/declare.h"

namespace morva::blocks {

using namespace declare;

const FieldTable<MapEventRecord>& MapEventRecord::table() {
    using R = MapEventRecord;
    static const auto table =
        field_table<R>(field("map", &R::map, text(32)), field("event", &R::event, text(32)),
                       field("solid", &R::solid, boolean()), field("prompt", &R::prompt, text(32)));
    return table;
}

const FieldTable<GridWalkRecord>& GridWalkRecord::table() {
    static const auto table =
        field_table<GridWalkRecord>(field("path", &GridWalkRecord::path, text(64)));
    return table;
}

const FieldTable<MapTraveled>& MapTraveled::table() {
    using R = MapTraveled;
    // Both coordinates span the full signed 32-bit range, -2^31 to 2^31 - 1. The LL suffix keeps
    // the literals 64 bits wide, as 2147483648 does not fit a 32-bit int before the minus is
    // applied.
    static const auto table =
        field_table<R>(field("player", &R::player, entity()), field("map", &R::map, text(32)),
                       field("x", &R::x, integer(-2147483648LL, 2147483647LL)),
                       field("y", &R::y, integer(-2147483648LL, 2147483647LL)));
    return table;
}

BlockDescriptor declare_maps_block() {
    BlockDescriptor d;
    d.name = "maps";
    d.version = {1, 0};
    d.components.push_back(component("MapEvent", MapEventRecord::table(), true));
    d.components.push_back(component("GridWalk", GridWalkRecord::table(), true));
    d.events.push_back(event("Traveled", MapTraveled::table()));
    return d;
}

}  // namespace morva::blocks
