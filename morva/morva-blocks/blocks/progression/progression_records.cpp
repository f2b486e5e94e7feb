/*
 * Defines the field tables that tie each progression record's members to their names and limits.
 * Each table is a function-local static, built on the first call and shared by reference
 * afterwards, so the declaration and the readers work from the same object.
 */
#include "morva/morva-blocks/blocks/progression/progression_records.h"

#include "morva/morva-blocks/declare.h"

namespace morva::blocks {

using namespace declare;

namespace {

// Bounds shared by the tables below, for amounts of points, stat values and XP.
constexpr std::int64_t e6 = 1000000, e9 = 1000000000, e12 = 1000000000000;

FieldType ids(std::uint64_t most) { return list_of(text(32), most); }

}  // namespace

const FieldTable<ProgressComponent>& ProgressComponent::table() {
    using R = ProgressComponent;
    // The level stops at 1000, as the max_level setting does. The unlocked list holds 128 ids,
    // twice the 64 that the unlocks setting can name.
    static const auto table = field_table<R>(
        field("level", &R::level, integer(1, 1000)), field("xp", &R::xp, integer(0, e12)),
        field("next_xp", &R::next_xp, integer(0, e12)), field("points", &R::points, integer(0, e6)),
        field("unlocked", &R::unlocked, ids(128)), field("picks", &R::picks, integer(0, 1000)),
        field("offer", &R::offer, ids(4)), field("perks", &R::perks, ids(64)));
    return table;
}

const FieldTable<StatsComponent>& StatsComponent::table() {
    using R = StatsComponent;
    // A value belongs to the name at the same index, so both lists have the same cap of 8, which
    // is also the cap of the stats setting.
    static const auto table =
        field_table<R>(field("names", &R::names, ids(8)),
                       parallel_field("values", &R::values, list_of(integer(-e9, e9), 8)));
    return table;
}

const FieldTable<PerkRow>& PerkRow::table() {
    using R = PerkRow;
    static const auto table = field_table<R>(
        field("id", &R::id, text(32)), field("name", &R::name, text(64)),
        field("description", &R::description, text(256)), field("icon", &R::icon, text(32)));
    return table;
}

const FieldTable<ProgressLeveledUp>& ProgressLeveledUp::table() {
    using R = ProgressLeveledUp;
    static const auto table = field_table<R>(field("player", &R::player, entity()),
                                             field("level", &R::level, integer(1, 1000)));
    return table;
}

const FieldTable<ProgressIdOf>& ProgressIdOf::table() {
    using R = ProgressIdOf;
    static const auto table =
        field_table<R>(field("player", &R::player, entity()), field("id", &R::id, text(32)));
    return table;
}

const FieldTable<ProgressPlayer>& ProgressPlayer::table() {
    static const auto table =
        field_table<ProgressPlayer>(field("player", &ProgressPlayer::player, entity()));
    return table;
}

}  // namespace morva::blocks
