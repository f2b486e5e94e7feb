#include "morva/morva-blocks/blocks/scoreboard/scoreboard_records.h"

#include "morva/morva-blocks/declare.h"

namespace morva::blocks {

using namespace declare;

const FieldTable<ScoreRecord>& ScoreRecord::table() {
    using R = ScoreRecord;
    const auto count = [] { return integer(-score_count_bound, score_count_bound); };
    static const auto table =
        field_table<R>(field("kills", &R::kills, count()), field("deaths", &R::deaths, count()),
                       field("score", &R::score, count()));
    return table;
}

const FieldTable<ScoreboardPlayer>& ScoreboardPlayer::table() {
    static const auto table =
        field_table<ScoreboardPlayer>(field("player", &ScoreboardPlayer::player, entity()));
    return table;
}

}  // namespace morva::blocks
