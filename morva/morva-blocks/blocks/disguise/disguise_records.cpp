#include "morva/morva-blocks/blocks/disguise/disguise_records.h"

#include "morva/morva-blocks/core_blocks.h"
#include "morva/morva-blocks/declare.h"

namespace morva::blocks {

using namespace declare;

const FieldTable<DisguiseShape>& DisguiseShape::table() {
    static const auto table =
        field_table<DisguiseShape>(field("mesh", &DisguiseShape::mesh, part_shape_type()));
    return table;
}

const FieldTable<PlayerDisguised>& PlayerDisguised::table() {
    using R = PlayerDisguised;
    static const auto table = field_table<R>(field("player", &R::player, entity()),
                                             field("mesh", &R::mesh, part_shape_type()));
    return table;
}

const FieldTable<DisguiseCleared>& DisguiseCleared::table() {
    static const auto table =
        field_table<DisguiseCleared>(field("player", &DisguiseCleared::player, entity()));
    return table;
}

}  // namespace morva::blocks
