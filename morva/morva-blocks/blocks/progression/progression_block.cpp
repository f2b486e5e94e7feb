/*
 * Builds the progression block's declaration: settings, perk table, components, events, functions
 * and one system. The settings table is built once and shared, while the descriptor is filled
 * afresh on each call from that table and the record tables. The same tables serve the readers, so
 * a limit changed in one of them changes the declaration too. The descriptor also carries the
 * settings filter and rules as steps.
 */
#include "morva/morva-blocks/blocks/progression/progression_block.h"

#include "morva/morva-blocks/blocks/progression/progression_records.h"
#include "morva/morva-blocks/blocks/progression/progression_settings.h"
#include "morva/morva-blocks/declare.h"
#include "morva/morva-blocks/settings/row_ids.h"

namespace morva::blocks {

using namespace declare;

const FieldTable<ProgressionSettings>& progression_settings_table() {
    using S = ProgressionSettings;
    // The field order is relied on elsewhere: the settings rules find curve, table, unlocks and
    // unlock_levels by position (1, 3, 6 and 7), so a field inserted before one of them makes the
    // rules read the wrong value. The order of the curve variants counts too, as the rules compare
    // and write them by index, quadratic being 1 and table 2.
    static const auto table = field_table<S>(
        field("max_level", &S::max_level, integer(1, 1000)),
        field("curve", &S::curve_name, one_of({"linear", "quadratic", "table"})),
        field("base_xp", &S::base_xp, integer(1, 1000000)),
        field("table", &S::table, list_of(integer(1, 1000000000), 1000)),
        field("stats", &S::stats, list_of(text(32), 8)),
        field("points_per_level", &S::points_per_level, integer(0, 100)),
        field("unlocks", &S::unlocks, list_of(text(32), 64)),
        field("unlock_levels", &S::unlock_levels, list_of(integer(1, 1000), 64)),
        field("level_choice", &S::level_choice, boolean()), field("ui", &S::ui, boolean()));
    return table;
}

BlockDescriptor declare_progression_block() {
    BlockDescriptor d;
    d.name = "progression";
    d.version = {1, 0};
    d.needs = {"save"};
    d.settings = progression_settings_table().fields();
    d.tables.push_back(table("perks", 64, PerkRow::table().fields(), check_perk_rows));
    const std::int64_t e6 = 1000000, e9 = 1000000000, e12 = 1000000000000;
    auto ids = [](std::uint64_t most) { return list_of(text(32), most); };
    d.components.push_back(component("Progress", ProgressComponent::table(), true));
    d.components.push_back(component("Stats", StatsComponent::table(), true));
    d.events.push_back(event("LeveledUp", ProgressLeveledUp::table()));
    // Unlocked and PerkPicked share one payload record, so a change to it alters both events.
    d.events.push_back(event("Unlocked", ProgressIdOf::table()));
    d.events.push_back(event("PerkPicked", ProgressIdOf::table()));
    d.events.push_back(event("Changed", ProgressPlayer::table()));
    auto player = [] { return items<ParamDecl>(param("player", entity())); };
    auto player_and = [](const char* name, FieldType type) {
        return items<ParamDecl>(param("player", entity()), param(name, std::move(type)));
    };
    // The stat is named by the parameter "name"; the argument here names only the amount, "n" for
    // addStat and "value" for setStat.
    auto player_stat = [&](const char* name) {
        return items<ParamDecl>(param("player", entity()), param("name", text(32)),
                                param(name, integer(-e9, e9)));
    };
    d.functions.push_back(
        function("addXp", player_and("n", integer(-e6, e6)), integer(0, 1000), {}));
    d.functions.push_back(function("level", player(), integer(0, 1000), {}));
    d.functions.push_back(function("xp", player(), integer(0, e12), {}));
    d.functions.push_back(
        function("setLevel", player_and("level", integer(1, 1000)), boolean(), {}));
    d.functions.push_back(
        function("xpFor", items<ParamDecl>(param("level", integer(0, 1000))), integer(0, e12), {}));
    d.functions.push_back(function("stat", player_and("name", text(32)), integer(-e9, e9), {}));
    d.functions.push_back(function("addStat", player_stat("n"), boolean(), {}));
    d.functions.push_back(function("setStat", player_stat("value"), boolean(), {}));
    d.functions.push_back(function("unlocked", player_and("id", text(32)), boolean(), {}));
    d.functions.push_back(function("unlock", player_and("id", text(32)), boolean(), {}));
    // The cap of four ids matches the `offer` field of Progress and the result of choices; raising
    // it here alone would admit more ids than that field declares.
    d.functions.push_back(function("perks", player_and("ids", ids(4)), boolean(), {}));
    d.functions.push_back(function("choices", player(), ids(4), {}));
    d.functions.push_back(function("pick", player_and("id", text(32)), boolean(), {}));
    d.functions.push_back(function("ui", {}, boolean(), {}));
    d.systems.push_back(system("sync_players", 0));
    // The filter takes the settings as a map of keys, the rules take them as a list of values by
    // position.
    d.settings_steps.filter = progression_settings_filter;
    d.settings_steps.rules = progression_settings_rules;
    return d;
}

dravo::package::Issues check_perk_rows(std::string_view prefix, std::span<const ValueList> rows) {
    return check_table_ids(prefix, rows, "perk");
}

}  // namespace morva::blocks
