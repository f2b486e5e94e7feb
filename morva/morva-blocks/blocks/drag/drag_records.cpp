#include "morva/morva-blocks/blocks/drag/drag_records.h"

#include "morva/morva-blocks/declare.h"

namespace morva::blocks {

using namespace declare;

const FieldTable<DraggableRecord>& DraggableRecord::table() {
    static const auto table =
        field_table<DraggableRecord>(field("kind", &DraggableRecord::kind, text(32)));
    return table;
}

const FieldTable<DropTargetRecord>& DropTargetRecord::table() {
    static const auto table = field_table<DropTargetRecord>(
        field("accepts", &DropTargetRecord::accepts, list_of(text(32), 16)));
    return table;
}

const FieldTable<LiftedRecord>& LiftedRecord::table() {
    using R = LiftedRecord;
    static const auto table =
        field_table<R>(field("by", &R::by, entity()), field("at", &R::at, vector3()));
    return table;
}

const FieldTable<DragPicked>& DragPicked::table() {
    using R = DragPicked;
    static const auto table = field_table<R>(field("player", &R::player, declare::entity()),
                                             field("entity", &R::entity, declare::entity()),
                                             field("point", &R::point, vector3()));
    return table;
}

const FieldTable<DragOver>& DragOver::table() {
    using R = DragOver;
    static const auto table = field_table<R>(field("player", &R::player, declare::entity()),
                                             field("entity", &R::entity, declare::entity()),
                                             field("target", &R::target, declare::entity()),
                                             field("point", &R::point, vector3()));
    return table;
}

const FieldTable<DragCancelled>& DragCancelled::table() {
    using R = DragCancelled;
    static const auto table = field_table<R>(field("player", &R::player, declare::entity()),
                                             field("entity", &R::entity, declare::entity()));
    return table;
}

}  // namespace morva::blocks
