#include "morva/morva-blocks/blocks/presses/press_records.h"

#include "morva/morva-blocks/declare.h"

namespace morva::blocks {

using namespace declare;

const FieldTable<PressClockRecord>& PressClockRecord::table() {
    using R = PressClockRecord;
    static const auto table =
        field_table<R>(parallel_field("ids", &R::ids, list_of(text(16), 16)),
                       parallel_field("ready", &R::ready, list_of(number(0, 4294967296), 16)));
    return table;
}

const FieldTable<InteractMoveRecord>& InteractMoveRecord::table() {
    using R = InteractMoveRecord;
    static const auto table = field_table<R>(field("text", &R::text, declare::text(32)),
                                             field("cooldown", &R::cooldown, number(0, 600)),
                                             field("move", &R::move, declared_move_type()));
    return table;
}

const FieldTable<PressPressed>& PressPressed::table() {
    using R = PressPressed;
    static const auto table =
        field_table<R>(field("player", &R::player, entity()), field("id", &R::id, text(16)));
    return table;
}

const FieldTable<PressRefused>& PressRefused::table() {
    using R = PressRefused;
    static const auto table =
        field_table<R>(field("player", &R::player, entity()), field("id", &R::id, text(16)),
                       field("reason", &R::reason, text(16)));
    return table;
}

}  // namespace morva::blocks
