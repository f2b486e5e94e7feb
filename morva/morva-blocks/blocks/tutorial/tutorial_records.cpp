#include "morva/morva-blocks/blocks/tutorial/tutorial_records.h"

#include "morva/morva-blocks/declare.h"

namespace morva::blocks {

using namespace declare;

const FieldTable<TutorialRecord>& TutorialRecord::table() {
    using R = TutorialRecord;
    static const auto table =
        field_table<R>(field("id", &R::id, text(32)), field("step", &R::step, integer(0, 6)),
                       field("started", &R::started, number(0, 1000000000)));
    return table;
}

const FieldTable<TutorialRow>& TutorialRow::table() {
    using R = TutorialRow;
    static const auto table = field_table<R>(field("id", &R::id, text(32)));
    return table;
}

const FieldTable<TutorialStepRow>& TutorialStepRow::table() {
    using R = TutorialStepRow;
    // The row's `text` member hides the type's name here.
    static const auto table = field_table<R>(field("tutorial", &R::tutorial, declare::text(32)),
                                             field("text", &R::text, declare::text(120)),
                                             field("desktop", &R::desktop, declare::text(120)),
                                             field("point", &R::point, declare::text(96)),
                                             field("until", &R::until, declare::text(96)),
                                             field("skip_after", &R::skip_after, number(0, 3600)));
    return table;
}

const FieldTable<TutorialStepEvent>& TutorialStepEvent::table() {
    using R = TutorialStepEvent;
    static const auto table =
        field_table<R>(field("player", &R::player, entity()), field("id", &R::id, text(32)),
                       field("step", &R::step, integer(1, 7)));
    return table;
}

const FieldTable<TutorialEnded>& TutorialEnded::table() {
    using R = TutorialEnded;
    static const auto table =
        field_table<R>(field("player", &R::player, entity()), field("id", &R::id, text(32)));
    return table;
}

}  // namespace morva::blocks
