#include "morva/morva-blocks/blocks/navigation/navigation_records.h"

#include "morva/morva-blocks/declare.h"

namespace morva::blocks {

using namespace declare;

namespace {

FieldType mark_kinds() { return one_of({"poi", "objective", "hidden"}); }
FieldType label_text() { return text(48); }
FieldType icon_text() { return text(16); }
FieldType own(FieldType element) { return list_of(std::move(element), own_mark_limit); }

}  // namespace

const FieldTable<MarkerRecord>& MarkerRecord::table() {
    using R = MarkerRecord;
    static const auto table = field_table<R>(
        field("icon", &R::icon, icon_text()), field("color", &R::color, declare::color()),
        field("label", &R::label, label_text()), field("kind", &R::kind, mark_kinds()),
        field("visible_to", &R::visible_to, text(32)));
    return table;
}

const FieldTable<PlayerMarksRecord>& PlayerMarksRecord::table() {
    using R = PlayerMarksRecord;
    // The marks' lists read item for item: one item per mark side by side.
    static const auto table =
        field_table<R>(parallel_field("entities", &R::entities, own(entity())),
                       parallel_field("icons", &R::icons, own(icon_text())),
                       parallel_field("colors", &R::colors, own(declare::color())),
                       parallel_field("labels", &R::labels, own(label_text())),
                       parallel_field("kinds", &R::kinds, own(mark_kinds())),
                       field("revealed", &R::revealed, list_of(entity(), revealed_limit)));
    return table;
}

const FieldTable<WaypointRecord>& WaypointRecord::table() {
    using R = WaypointRecord;
    static const auto table = field_table<R>(
        field("position", &R::position, vector3()), field("target", &R::target, entity()),
        field("label", &R::label, label_text()), field("icon", &R::icon, icon_text()),
        field("trail", &R::trail, list_of(vector3(), 64)),
        field("trail_at", &R::trail_at, number(-1, 1e12)));
    return table;
}

const FieldTable<WaypointEvent>& WaypointEvent::table() {
    using R = WaypointEvent;
    static const auto table = field_table<R>(field("player", &R::player, entity()),
                                             field("label", &R::label, label_text()));
    return table;
}

}  // namespace morva::blocks
