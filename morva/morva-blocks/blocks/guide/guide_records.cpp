#include "morva/morva-blocks/blocks/guide/guide_records.h"

#include "morva/morva-blocks/declare.h"

namespace morva::blocks {

using namespace declare;

const FieldTable<GuideRecord>& GuideRecord::table() {
    using R = GuideRecord;
    static const auto table = field_table<R>(
        field("key", &R::key, declare::text(32)), field("label", &R::label, declare::text(48)),
        field("icon", &R::icon, declare::text(16)), field("text", &R::text, declare::text(120)));
    return table;
}

const FieldTable<GuideGoalEvent>& GuideGoalEvent::table() {
    using R = GuideGoalEvent;
    static const auto table =
        field_table<R>(field("player", &R::player, entity()), field("key", &R::key, text(32)));
    return table;
}

}  // namespace morva::blocks
