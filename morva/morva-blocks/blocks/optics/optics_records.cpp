#include "morva/morva-blocks/blocks/optics/optics_records.h"

#include "morva/morva-blocks/declare.h"

namespace morva::blocks {

using namespace declare;

FieldType beam_ending_type() {
    return one_of({"receiver", "blocker", "source", "range", "bounces", "loop"});
}

const FieldTable<MirrorRecord>& MirrorRecord::table() {
    static const auto table =
        field_table<MirrorRecord>(field("sides", &MirrorRecord::sides, one_of({"front", "both"})));
    return table;
}

const FieldTable<ReceiverRecord>& ReceiverRecord::table() {
    static const auto table =
        field_table<ReceiverRecord>(field("lit", &ReceiverRecord::lit, boolean()));
    return table;
}

const FieldTable<TraceOptionsRecord>& TraceOptionsRecord::table() {
    using R = TraceOptionsRecord;
    static const auto table =
        field_table<R>(field("maxDistance", &R::max_distance, number(0, 2000)),
                       field("bounces", &R::bounces, integer(0, 64)),
                       field("ignore", &R::ignore, list_of(entity(), 64)),
                       field("players", &R::players, boolean()));
    return table;
}

const FieldTable<BeamSourceRecord>& BeamSourceRecord::table() {
    using R = BeamSourceRecord;
    static const auto table = field_table<R>(
        field("on", &R::on, boolean()), field("range", &R::range, number(0, 2000)),
        field("bounces", &R::bounces, integer(0, 64)), field("players", &R::players, boolean()),
        field("receiver", &R::receiver, entity()), field("ending", &R::ending, beam_ending_type()),
        field("points", &R::points, list_of(vector3(), 66)));
    return table;
}

const FieldTable<BeamReceiverEvent>& BeamReceiverEvent::table() {
    using R = BeamReceiverEvent;
    static const auto table = field_table<R>(field("source", &R::source, entity()),
                                             field("receiver", &R::receiver, entity()));
    return table;
}

const FieldTable<BeamChanged>& BeamChanged::table() {
    static const auto table =
        field_table<BeamChanged>(field("source", &BeamChanged::source, entity()));
    return table;
}

}  // namespace morva::blocks
