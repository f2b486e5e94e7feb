/*
 * Builds the field table of each puzzle record and hands it out through the record's `table()`.
 * The tables are function-local statics, so each is made on the first call and later calls return
 * the same object by reference. Node kinds go through one helper that frames their own rows with
 * the shared ones, while wires and event payloads list their fields directly. Limits on a single
 * field stand here; rules that span fields or nodes are left to the scene check.
 */
#include "morva/morva-blocks/blocks/puzzles/puzzle_records.h"

#include <utility>

#include "morva/morva-blocks/declare.h"
#include "morva/morva-blocks/number_rows.h"

namespace morva::blocks {

using namespace declare;

namespace {

// Shared by the record fields that name one node. The block's functions spell out text(32) for
// their id parameters, so a change here needs one there too.
FieldType node_id() { return text(32); }
// The two 32s are separate limits: the inner one belongs to an id's text, the outer one to the
// list.
FieldType node_ids() { return list_of(text(32), 32); }

// Id lists read item for item, as the graph always has: an item of another kind is the empty
// id. A node kind's table: `id`, the kind's own rows, then `solved` and `saved`.
template <typename R, typename... Rows>
FieldTable<R> node_table(Rows&&... own) {
    // The kind's rows keep their order between the shared ones: Button brings three, so `id` is
    // field 0, its own are 1 to 3, `solved` is 4 and `saved` is 5.
    return field_table<R>(field("id", &R::id, node_id()), std::forward<Rows>(own)...,
                          field("solved", &R::solved, boolean()),
                          field("saved", &R::saved, boolean()));
}

}  // namespace

const FieldTable<ButtonRecord>& ButtonRecord::table() {
    using R = ButtonRecord;
    static const auto table =
        node_table<R>(number_row("hold_seconds", &R::hold_seconds, number(0, 600)),
                      field("label", &R::label, text(32)),
                      number_row("press_seconds", &R::press_seconds, number(0, 60)));
    return table;
}

const FieldTable<LeverRecord>& LeverRecord::table() {
    using R = LeverRecord;
    static const auto table =
        node_table<R>(field("on", &R::on, boolean()), field("label", &R::label, text(32)));
    return table;
}

const FieldTable<PlateRecord>& PlateRecord::table() {
    using R = PlateRecord;
    static const auto table = node_table<R>(field("weight", &R::weight, integer(1, 64)));
    return table;
}

const FieldTable<KeyholeRecord>& KeyholeRecord::table() {
    using R = KeyholeRecord;
    static const auto table =
        node_table<R>(field("item", &R::item, text(32)), field("consume", &R::consume, boolean()),
                      field("used", &R::used, boolean()));
    return table;
}

const FieldTable<TimerRecord>& TimerRecord::table() {
    using R = TimerRecord;
    // The position of a mode in the list is the number stored: delay 0, pulse 1, clock 2. The
    // order therefore has to agree with `TimerMode`.
    static const auto table =
        node_table<R>(field("input", &R::input, node_id()),
                      number_row("seconds", &R::seconds, number(0.05, 3600)),
                      field("mode", &R::mode, one_of({"delay", "pulse", "clock"})),
                      field("show_timer", &R::show_timer, boolean()),
                      field("ends_at", &R::ends_at, number(0, 4294967296.0)));
    return table;
}

const FieldTable<GateRecord>& GateRecord::table() {
    using R = GateRecord;
    // `op` is free text because count:N carries a number that a fixed list of choices can't hold;
    // the scene check parses it.
    static const auto table = node_table<R>(field("op", &R::op, text(16)),
                                            parallel_field("inputs", &R::inputs, node_ids()));
    return table;
}

const FieldTable<SequenceRecord>& SequenceRecord::table() {
    using R = SequenceRecord;
    // The table can't say that `order` may name nothing but inputs; NodeCheck::kind_rules does.
    static const auto table = node_table<R>(parallel_field("inputs", &R::inputs, node_ids()),
                                            parallel_field("order", &R::order, node_ids()));
    return table;
}

const FieldTable<CounterRecord>& CounterRecord::table() {
    using R = CounterRecord;
    static const auto table = node_table<R>(field("input", &R::input, node_id()),
                                            field("target", &R::target, integer(1, 10000)));
    return table;
}

const FieldTable<WiredRecord>& WiredRecord::table() {
    using R = WiredRecord;
    // A wire is no node, so it skips node_table and has no `id`, `solved` or `saved`. The stored
    // action is the position here, from open 0 to event 5.
    static const auto table = field_table<R>(
        field("input", &R::input, node_id()),
        field("action", &R::action, one_of({"open", "light", "show", "hide", "enable", "event"})),
        field("value", &R::value, vector3()), number_row("seconds", &R::seconds, number(0.05, 60)));
    return table;
}

const FieldTable<PuzzleChanged>& PuzzleChanged::table() {
    using R = PuzzleChanged;
    static const auto table =
        field_table<R>(field("id", &R::id, node_id()), field("value", &R::value, boolean()));
    return table;
}

const FieldTable<PuzzleSolved>& PuzzleSolved::table() {
    using R = PuzzleSolved;
    static const auto table =
        field_table<R>(field("id", &R::id, node_id()), field("part", &R::part, entity()));
    return table;
}

const FieldTable<PuzzlePress>& PuzzlePress::table() {
    using R = PuzzlePress;
    // Two events are declared from this one table, so a field added here appears in both payloads.
    static const auto table =
        field_table<R>(field("player", &R::player, entity()), field("id", &R::id, node_id()),
                       field("part", &R::part, entity()));
    return table;
}

}  // namespace morva::blocks
