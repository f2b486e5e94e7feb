/*
 * Gives the `Run` component and the event payloads their field tables, each tying a declared name
 * and value range to a struct member. A table is built on the first call of its function and the
 * same object is returned from then on, so references to it stay valid.
 */
#include "morva/morva-blocks/blocks/runs/run_records.h"

#include "morva/morva-blocks/declare.h"

namespace morva::blocks {

using namespace declare;

namespace {

// The range shared by start times and run times; `finish` and `elapsed` declare the same bounds
// for their results.
FieldType time_span() { return number(0, 4294967296); }

}  // namespace

// The upper bounds of 100 laps and 64 gates agree with those of a course row, so a row's values
// fit here. Both start at 0 because the defaults, and `next` without a run, are 0.
const FieldTable<RunRecord>& RunRecord::table() {
    using R = RunRecord;
    static const auto table = field_table<R>(
        field("course", &R::course, text(32)), field("started", &R::started, time_span()),
        field("lap", &R::lap, integer(0, 100)), field("laps", &R::laps, integer(0, 100)),
        field("next", &R::next, integer(0, 64)), field("gates", &R::gates, integer(0, 64)));
    return table;
}

const FieldTable<RunChanged>& RunChanged::table() {
    using R = RunChanged;
    static const auto table = field_table<R>(field("player", &R::player, entity()),
                                             field("course", &R::course, text(32)));
    return table;
}

// Player and course come first, as in the other event payloads; the tests rely on that when they
// skip two values.
const FieldTable<RunLap>& RunLap::table() {
    using R = RunLap;
    static const auto table = field_table<R>(
        field("player", &R::player, entity()), field("course", &R::course, text(32)),
        field("lap", &R::lap, integer(0, 100)), field("seconds", &R::seconds, time_span()));
    return table;
}

const FieldTable<RunFinished>& RunFinished::table() {
    using R = RunFinished;
    static const auto table =
        field_table<R>(field("player", &R::player, entity()), field("course", &R::course, text(32)),
                       field("seconds", &R::seconds, time_span()));
    return table;
}

}  // namespace morva::blocks
