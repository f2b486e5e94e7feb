#include "morva/morva-blocks/blocks/matchmaking/matchmaking_records.h"

#include "morva/morva-blocks/declare.h"

namespace morva::blocks {

using namespace declare;

const FieldTable<MatchFormed>& MatchFormed::table() {
    using R = MatchFormed;
    static const auto table =
        field_table<R>(parallel_field("players", &R::players, entities()),
                       parallel_field("teams", &R::teams, list_of(text(32), 32)));
    return table;
}

const FieldTable<MatchCountdown>& MatchCountdown::table() {
    static const auto table =
        field_table<MatchCountdown>(field("seconds", &MatchCountdown::seconds, integer(0, 60)));
    return table;
}

}  // namespace morva::blocks
