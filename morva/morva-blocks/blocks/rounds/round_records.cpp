#include "morva/morva-blocks/blocks/rounds/round_records.h"

#include "morva/morva-blocks/declare.h"

namespace morva::blocks {

using namespace declare;

const FieldTable<RoundRecord>& RoundRecord::table() {
    using R = RoundRecord;
    static const auto table =
        field_table<R>(field("state", &R::state, text(32)),
                       field("seconds_left", &R::seconds_left, integer(0, 3600)));
    return table;
}

const FieldTable<ContestantRecord>& ContestantRecord::table() {
    static const auto table =
        field_table<ContestantRecord>(field("out", &ContestantRecord::out, boolean()));
    return table;
}

const FieldTable<RoundPhaseBegan>& RoundPhaseBegan::table() {
    static const auto table =
        field_table<RoundPhaseBegan>(field("name", &RoundPhaseBegan::name, text(32)));
    return table;
}

const FieldTable<RoundEnded>& RoundEnded::table() {
    static const auto table =
        field_table<RoundEnded>(field("reason", &RoundEnded::reason, text(64)));
    return table;
}

const FieldTable<RoundEliminated>& RoundEliminated::table() {
    static const auto table =
        field_table<RoundEliminated>(field("player", &RoundEliminated::player, entity()));
    return table;
}

}  // namespace morva::blocks
