#include "morva/morva-blocks/blocks/build/build_records.h"

#include "morva/morva-blocks/declare.h"

namespace morva::blocks {

using namespace declare;

const FieldTable<PlacedRecord>& PlacedRecord::table() {
    using R = PlacedRecord;
    static const auto table = field_table<R>(field("placeable", &R::placeable, text(32)),
                                             field("owner", &R::owner, entity()));
    return table;
}

const FieldTable<BuildingRecord>& BuildingRecord::table() {
    using R = BuildingRecord;
    static const auto table = field_table<R>(
        field("placeable", &R::placeable, text(32)), field("turn", &R::turn, integer(0, 255)),
        field("at", &R::at, vector3()), field("face", &R::face, integer(-1, 4)));
    return table;
}

const FieldTable<PlaceableRow>& PlaceableRow::table() {
    using R = PlaceableRow;
    static const auto table = field_table<R>(
        field("id", &R::id, text(32)), field("name", &R::name, text(32)),
        field("shape", &R::shape,
              one_of({"box", "sphere", "cylinder", "wedge", "cone", "torus", "builtin:crate",
                      "builtin:barrel", "builtin:chair"})),
        field("size", &R::size, vector3()), field("color", &R::color, declare::color()),
        field("price", &R::price, integer(0, 1000000)), field("consume", &R::consume, boolean()),
        field("grid", &R::grid, number(0, 8)), field("rotate", &R::rotate, integer(0, 180)),
        field("on", &R::on, list_of(one_of({"ground", "placed", "wall"}), 3)),
        field("components", &R::components, list_of(text(161), 4)),
        field("unlock", &R::unlock, text(32)), field("icon", &R::icon, text(32)),
        field("price_currency", &R::price_currency, text(32)));
    return table;
}

const FieldTable<PieceChanged>& PieceChanged::table() {
    using R = PieceChanged;
    static const auto table = field_table<R>(field("player", &R::player, declare::entity()),
                                             field("entity", &R::entity, declare::entity()),
                                             field("placeable", &R::placeable, text(32)));
    return table;
}

const FieldTable<PieceRefused>& PieceRefused::table() {
    using R = PieceRefused;
    static const auto table = field_table<R>(field("player", &R::player, entity()),
                                             field("placeable", &R::placeable, text(32)),
                                             field("reason", &R::reason, text(16)));
    return table;
}

const FieldTable<PieceRequested>& PieceRequested::table() {
    using R = PieceRequested;
    static const auto table = field_table<R>(
        field("player", &R::player, entity()), field("placeable", &R::placeable, text(32)),
        field("position", &R::position, vector3()), field("turn", &R::turn, integer(0, 255)),
        field("face", &R::face, integer(0, 4)));
    return table;
}

const FieldTable<PiecesRestored>& PiecesRestored::table() {
    using R = PiecesRestored;
    static const auto table = field_table<R>(field("player", &R::player, entity()),
                                             field("count", &R::count, integer(0, 2048)));
    return table;
}

const FieldTable<BuildPlayer>& BuildPlayer::table() {
    static const auto table =
        field_table<BuildPlayer>(field("player", &BuildPlayer::player, entity()));
    return table;
}

}  // namespace morva::blocks
