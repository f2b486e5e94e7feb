#include "morva/morva-blocks/blocks/teams/team_records.h"

#include "morva/morva-blocks/declare.h"

namespace morva::blocks {

using namespace declare;

const FieldTable<TeamRecord>& TeamRecord::table() {
    static const auto table = field_table<TeamRecord>(field("name", &TeamRecord::name, text(32)));
    return table;
}

const FieldTable<TeamChanged>& TeamChanged::table() {
    using R = TeamChanged;
    static const auto table =
        field_table<R>(field("player", &R::player, entity()), field("from", &R::from, text(32)),
                       field("to", &R::to, text(32)));
    return table;
}

}  // namespace morva::blocks
