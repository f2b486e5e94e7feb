#include "morva/morva-blocks/blocks/health/health_records.h"

#include "morva/morva-blocks/declare.h"

namespace morva::blocks {

using namespace declare;

namespace {

FieldType hp_amount() { return number(0, 10000); }
FieldType seconds() { return number(0, 4294967296.0); }
FieldType statuses_of(FieldType element) { return list_of(std::move(element), status_list_limit); }

}  // namespace

const FieldTable<HealthRecord>& HealthRecord::table() {
    using R = HealthRecord;
    static const auto table = field_table<R>(field("current", &R::current, hp_amount()),
                                             field("max", &R::max, hp_amount()),
                                             field("respawn_at", &R::respawn_at, seconds()));
    return table;
}

const FieldTable<StatusRecord>& StatusRecord::table() {
    using R = StatusRecord;
    // Lists read item for item: one item per status side by side.
    static const auto table =
        field_table<R>(parallel_field("ids", &R::ids, statuses_of(text(32))),
                       parallel_field("stacks", &R::stacks, statuses_of(integer(1, 99))),
                       parallel_field("ends_at", &R::ends_at, statuses_of(seconds())),
                       parallel_field("shield", &R::shield, statuses_of(number(0, 1000000))),
                       parallel_field("sources", &R::sources, statuses_of(entity())),
                       parallel_field("next_tick", &R::next_tick, statuses_of(seconds())));
    return table;
}

const FieldTable<HealthHit>& HealthHit::table() {
    using R = HealthHit;
    static const auto table = field_table<R>(field("target", &R::target, entity()),
                                             field("amount", &R::amount, hp_amount()),
                                             field("source", &R::source, entity()));
    return table;
}

const FieldTable<HealthDeath>& HealthDeath::table() {
    using R = HealthDeath;
    static const auto table = field_table<R>(field("target", &R::target, entity()),
                                             field("killer", &R::killer, entity()));
    return table;
}

const FieldTable<HealthTarget>& HealthTarget::table() {
    static const auto table =
        field_table<HealthTarget>(field("target", &HealthTarget::target, entity()));
    return table;
}

const FieldTable<HealthHealed>& HealthHealed::table() {
    using R = HealthHealed;
    static const auto table = field_table<R>(field("target", &R::target, entity()),
                                             field("amount", &R::amount, hp_amount()));
    return table;
}

}  // namespace morva::blocks
