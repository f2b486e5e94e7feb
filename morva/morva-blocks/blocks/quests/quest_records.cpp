#include "morva/morva-blocks/blocks/quests/quest_records.h"

#include "morva/morva-blocks/declare.h"

namespace morva::blocks {

using namespace declare;

const FieldTable<QuestLogRecord>& QuestLogRecord::table() {
    using R = QuestLogRecord;
    static const auto table =
        field_table<R>(parallel_field("active", &R::active, list_of(text(32), 256)),
                       parallel_field("steps", &R::steps, list_of(integer(0, 1024), 256)),
                       parallel_field("counts", &R::counts, list_of(integer(0, 1000000), 256)),
                       parallel_field("done", &R::done, list_of(text(32), 256)),
                       parallel_field("done_days", &R::done_days,
                                      list_of(integer(-2147483648LL, 2147483647), 256)),
                       field("tracked", &R::tracked, text(32)));
    return table;
}

const FieldTable<QuestRow>& QuestRow::table() {
    using R = QuestRow;
    static const auto table = field_table<R>(
        field("id", &R::id, text(32)), field("name", &R::name, text(64)),
        field("description", &R::description, text(256)),
        field("requires", &R::requires_ids, list_of(text(32), 16)),
        field("repeat", &R::repeat, one_of({"never", "daily", "always"})),
        field("auto_start", &R::auto_start, boolean()), field("xp", &R::xp, integer(0, 1000000)),
        field("currency", &R::currency, integer(0, 1000000000)),
        field("items", &R::items, list_of(text(40), 16)));
    return table;
}

const FieldTable<QuestStepRow>& QuestStepRow::table() {
    using R = QuestStepRow;
    static const auto table = field_table<R>(field("quest", &R::quest, declare::text(32)),
                                             field("text", &R::text, declare::text(120)),
                                             field("counter", &R::counter, declare::text(32)),
                                             field("goal", &R::goal, integer(1, 1000000)),
                                             field("target", &R::target, declare::text(64)));
    return table;
}

const FieldTable<QuestOf>& QuestOf::table() {
    using R = QuestOf;
    static const auto table =
        field_table<R>(field("player", &R::player, entity()), field("id", &R::id, text(32)));
    return table;
}

const FieldTable<QuestStepDone>& QuestStepDone::table() {
    using R = QuestStepDone;
    static const auto table =
        field_table<R>(field("player", &R::player, entity()), field("id", &R::id, text(32)),
                       field("step", &R::step, integer(1, 1024)));
    return table;
}

const FieldTable<QuestsPlayer>& QuestsPlayer::table() {
    static const auto table =
        field_table<QuestsPlayer>(field("player", &QuestsPlayer::player, entity()));
    return table;
}

}  // namespace morva::blocks
