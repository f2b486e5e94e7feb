/*
 * Turns the data of a role-playing game into lists of path-and-message issues, changing none of
 * it. The row checks look at one table at a time and share the id test; the cross-table check
 * starts from the block entries, finds the tables by name and follows the names that heroes,
 * enemies, troops, encounters and the start party give. A reference is compared with the row ids
 * as they stand, so a row whose id is malformed still satisfies it and is reported just by its own
 * row check. Nothing is kept between calls, so the checks can run in any order. The item value
 * check differs in form: it stops at the first broken rule and returns its message without a path.
 */
#include "morva/morva-blocks/blocks/rpg/rpg_checks.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>

#include "dravo/dravo-package/bundle/rpg_fields.h"
#include "morva/morva-blocks/blocks/rpg/rpg_records.h"
#include "morva/morva-blocks/blocks/rpg/rpg_settings.h"
#include "morva/morva-rpg/database/rows.h"
#include "morva/morva-schema/value_reads.h"

namespace morva::blocks {
namespace {

using dravo::package::Issue;
using dravo::package::Issues;
using schema::Value;

constexpr std::string_view manifest = "tovlen.toml";

// The ranges are spelled out in ASCII, so the result doesn't depend on the locale. "fire_2"
// passes; "Fire", "fire-2", an empty id and one of 33 characters fail. The limit of 32 is the same
// number the records give their id columns, so change both together.
bool is_rpg_id(std::string_view id) {
    return !id.empty() && id.size() <= 32 && std::all_of(id.begin(), id.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
    });
}

/// A row's id, read through the table's row record.
template <typename R>
std::string_view id_of(const ValueList& row) {
    return field_of(row, &R::id);
}

/// The id issues of a table, at most one per row: a bad id, else a repeat of an earlier one.
template <typename R>
Issues check_table_ids(std::string_view prefix, std::span<const ValueList> rows,
                       std::string_view noun) {
    Issues out;
    // Indexes in the paths count from 0 in row order, so the first row is "[0]".
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const std::string_view id = id_of<R>(rows[i]);
        const std::string path = fmt::format("{}[{}].id", prefix, i);
        if (!is_rpg_id(id)) {
            // The doubled braces are fmt's escape: the message shows {1,32}.
            out.push_back(
                {path, fmt::format("{} id \"{}\" must match [a-z0-9_]{{1,32}}", noun, id)});
            // A malformed id skips the repeat test, so two rows with empty ids give two "must
            // match" issues and no duplicate.
            continue;
        }
        // The search covers just the rows before this one, so the first holder of an id is never
        // blamed. For ids "bat", "slime", "bat" the one issue is at index 2, and a fourth row
        // "bat" would add another at index 3.
        const bool repeated =
            std::any_of(rows.begin(), rows.begin() + static_cast<std::ptrdiff_t>(i),
                        [&](const ValueList& r) { return id_of<R>(r) == id; });
        if (repeated) out.push_back({path, fmt::format("duplicate {} id \"{}\"", noun, id)});
    }
    return out;
}

/// The ids, then one issue per row whose list column is missing or empty.
template <typename R>
Issues check_ids_and_list(std::string_view prefix, std::span<const ValueList> rows,
                          std::string_view noun, std::string_view column, ValueList R::*list) {
    Issues out = check_table_ids<R>(prefix, rows, noun);
    // This pass is separate from the id pass, so a row with both a bad id and an empty list gets
    // two issues, with the id issues of the whole table placed first.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (field_of(rows[i], list).empty()) {
            out.push_back({fmt::format("{}[{}].{}", prefix, i, column),
                           fmt::format("a {} needs at least one of {}", noun, column)});
        }
    }
    return out;
}

// The first entry with the name wins. The pointer leads into the caller's span, so it must not
// outlive those entries; null means no such block, which table_rows accepts.
const BlockConfig* config_named(std::span<const BlockConfig> configs, std::string_view name) {
    for (const BlockConfig& config : configs) {
        if (config.descriptor.name == name) return &config;
    }
    return nullptr;
}

/// The rows of a block's table by name; none when the block or the table is absent.
std::span<const ValueList> table_rows(const BlockConfig* config, std::string_view table) {
    if (!config) return {};
    const auto& tables = config->descriptor.tables;
    // Names and rows sit in two lists matched by index: the rows of tables[k] are table_rows[k].
    // The second bound covers a config with fewer row lists than declared tables; such a table
    // counts as having no rows.
    for (std::size_t k = 0; k < tables.size() && k < config->table_rows.size(); ++k) {
        if (tables[k].name == table) return config->table_rows[k];
    }
    return {};
}

// A linear scan of the table, run again for each name looked up. R must be the table's own row
// record, since it decides which column is read as the id.
template <typename R>
bool has_id(std::span<const ValueList> rows, std::string_view id) {
    return std::any_of(rows.begin(), rows.end(),
                       [&](const ValueList& row) { return id_of<R>(row) == id; });
}

/// Whether a row of the abilities block's status table has the id: its first column, which is
/// that block's to declare.
bool has_status_row(std::span<const ValueList> rows, std::string_view id) {
    // The column is read by position because this code has no record for that table. If the
    // abilities block moved its id out of the first column, this lookup would compare the wrong
    // values.
    return std::any_of(rows.begin(), rows.end(),
                       [&](const ValueList& row) { return text_at(row, 0) == id; });
}

// Adds one dangling-reference issue. With the verb "learns", the id "fire" and the table "skills"
// it reads: learns "fire", which no [[skills]] row has.
void unknown(Issues& out, std::string path, std::string_view verb, std::string_view id,
             std::string_view table) {
    out.push_back(
        {std::move(path), fmt::format("{} \"{}\", which no [[{}]] row has", verb, id, table)});
}

/// Each entry's id (member `field` of the entries of column `column`) that `known` lacks.
template <class R, class E, class Known>
void check_entries(Issues& out, std::span<const ValueList> rows, std::string_view table,
                   ValueList R::*column, std::string_view key, std::string E::*field,
                   std::string_view field_name, std::string_view verb, std::string_view target,
                   Known known) {
    // Paths name the row, the column, the entry and its field: the second skill of the first hero
    // is heroes[0].skills[1].skill after the manifest's name.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const std::span<const Value> entries = field_of(rows[i], column);
        for (std::size_t j = 0; j < entries.size(); ++j) {
            // The entry is decoded into a temporary record, so the id is held in a string of its
            // own. An entry that isn't a list decodes to the defaults, whose id is empty, and is
            // then looked up like any other id.
            const std::string id = read_entry<E>(entries[j]).*field;
            if (!known(id)) {
                unknown(out,
                        fmt::format("{}: {}[{}].{}[{}].{}", manifest, table, i, key, j, field_name),
                        verb, id, target);
            }
        }
    }
}

}  // namespace

// Heroes have no row rule beyond their ids; the skills they learn need the skills table and are
// looked up in check_rpg_tables.
Issues check_hero_rows(std::string_view prefix, std::span<const ValueList> rows) {
    return check_table_ids<HeroRowRecord>(prefix, rows, "hero");
}

Issues check_enemy_rows(std::string_view prefix, std::span<const ValueList> rows) {
    Issues out = check_table_ids<EnemyRowRecord>(prefix, rows, "enemy");
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const std::span<const Value> actions = field_of(rows[i], &EnemyRowRecord::actions);
        for (std::size_t j = 0; j < actions.size(); ++j) {
            // The column type limits just the length of a rule, so its syntax is tested here by
            // the parser from the rpg database code. Each bad rule gets its own issue, also when
            // several stand in one row.
            const std::string when = read_entry<EnemyAction>(actions[j]).when;
            if (rpg::parse_action_rule(when)) continue;
            out.push_back({fmt::format("{}[{}].actions[{}].when", prefix, i, j),
                           fmt::format("when \"{}\" isn't a rule: \"\", \"hp<30\", \"hp>50\", "
                                       "\"turn>=3\" or \"every:2\"",
                                       when)});
        }
    }
    return out;
}

Issues check_skill_rows(std::string_view prefix, std::span<const ValueList> rows) {
    Issues out = check_table_ids<SkillRowRecord>(prefix, rows, "skill");
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const std::string_view id = id_of<SkillRowRecord>(rows[i]);
        // These two names are well-formed ids, so the table check lets them through. They must
        // stay free of rows because check_rpg_tables accepts them without looking for one; the two
        // lists of names have to agree.
        if (id == "attack" || id == "defend") {
            out.push_back({fmt::format("{}[{}].id", prefix, i),
                           fmt::format("\"{}\" is a built-in skill", id)});
        }
    }
    return out;
}

// The row record is deduced from the member pointer, which therefore also picks the record the ids
// are read through.
Issues check_troop_rows(std::string_view prefix, std::span<const ValueList> rows) {
    return check_ids_and_list(prefix, rows, "troop", "members", &TroopRowRecord::members);
}

Issues check_encounter_rows(std::string_view prefix, std::span<const ValueList> rows) {
    return check_ids_and_list(prefix, rows, "encounter", "troops", &EncounterRowRecord::troops);
}

// Needs the entries of the whole game, not just the rpg one, because skill statuses may come from
// the abilities block. Without that block its table is simply empty and the battle statuses alone
// are accepted.
Issues check_rpg_tables(std::span<const BlockConfig> configs) {
    Issues out;
    const BlockConfig* rpg = config_named(configs, "rpg");
    if (!rpg) return out;
    const auto heroes = table_rows(rpg, "heroes");
    const auto enemies = table_rows(rpg, "enemies");
    const auto skills = table_rows(rpg, "skills");
    const auto troops = table_rows(rpg, "troops");
    const auto encounters = table_rows(rpg, "encounters");
    const auto statuses = table_rows(config_named(configs, "abilities"), "status");

    // The built-in skills come first because they have no row to find.
    const auto skill_known = [&](std::string_view id) {
        return id == "attack" || id == "defend" || has_id<SkillRowRecord>(skills, id);
    };
    check_entries(out, heroes, "heroes", &HeroRowRecord::skills, "skills", &HeroLearn::skill,
                  "skill", "learns", "skills", skill_known);
    check_entries(out, enemies, "enemies", &EnemyRowRecord::actions, "actions", &EnemyAction::skill,
                  "skill", "uses", "skills", skill_known);
    // Statuses a skill may name without any [[status]] row.
    constexpr std::array<std::string_view, 9> battle_statuses{
        "poison", "sleep", "stun", "might", "guard", "haste", "slow", "shielded", "protected"};
    for (std::size_t i = 0; i < skills.size(); ++i) {
        const std::string_view status = field_of(skills[i], &SkillRowRecord::status);
        // An empty status is the column's default and means the skill names none, so it isn't an
        // error.
        if (status.empty() ||
            std::find(battle_statuses.begin(), battle_statuses.end(), status) !=
                battle_statuses.end() ||
            has_status_row(statuses, status)) {
            continue;
        }
        out.push_back({fmt::format("{}: skills[{}].status", manifest, i),
                       fmt::format("status \"{}\" is neither a battle status ({}) nor a [[status]] "
                                   "row",
                                   status, "poison, sleep, stun, might, guard, haste, slow")});
    }
    check_entries(out, troops, "troops", &TroopRowRecord::members, "members",
                  &TroopMemberRecord::enemy, "enemy", "has", "enemies",
                  [&](std::string_view id) { return has_id<EnemyRowRecord>(enemies, id); });
    check_entries(out, encounters, "encounters", &EncounterRowRecord::troops, "troops",
                  &EncounterTroop::troop, "troop", "picks", "troops",
                  [&](std::string_view id) { return has_id<TroopRowRecord>(troops, id); });

    // The start party is a setting and not a table, so it is read through the settings' own field
    // table and each hero is matched against the heroes rows.
    const RpgSettings settings = rpg_settings_table().read(rpg->settings);
    for (std::size_t i = 0; i < settings.start_party.size(); ++i) {
        const std::string& hero = settings.start_party[i];
        if (!has_id<HeroRowRecord>(heroes, hero)) {
            unknown(out, fmt::format("{}: blocks.rpg.settings.start_party[{}]", manifest, i),
                    "starts with", hero, "heroes");
        }
    }
    // The size counts entries, unknown heroes included. Five entries with a party_max of 4 give
    // one issue on the whole list, besides those for single names; exactly 4 is allowed.
    const std::size_t party = settings.start_party.size();
    const std::uint32_t party_max = settings.party_max;
    if (party > static_cast<std::size_t>(party_max)) {
        out.push_back({fmt::format("{}: blocks.rpg.settings.start_party", manifest),
                       fmt::format("more heroes than party_max ({})", party_max)});
    }
    return out;
}

// Runs the package's own item reader for the problems it appends and drops the row it returns, so
// the key rules live in one place. Problems already in the list stay there.
void check_rpg_item_row(const dravo::package::DataMap& row, const std::string& path,
                        Issues& problems) {
    (void)dravo::package::read_rpg_fields(row, path, problems);
}

// The rules run in a fixed order, so an item that breaks several reports just the first: stat
// ranges, heal, mp, price, skill id, use flags, then stats by kind.
std::optional<std::string> check_item_values(const dravo::package::ItemDef& item) {
    const dravo::package::RpgRowDto row = dravo::package::item_rpg_fields(item);
    const std::array<std::pair<std::string_view, std::int64_t>, 6> stats{{{"hp", row.hp},
                                                                          {"mp", row.mp},
                                                                          {"atk", row.atk},
                                                                          {"def", row.def},
                                                                          {"mag", row.mag},
                                                                          {"spd", row.spd}}};
    constexpr std::int64_t stat_limit = 9999;
    for (const auto& [name, value] : stats) {
        // Stats may be negative, so gear can lower one. An atk of -9999 passes, while -10000 gives
        // "stats.atk must be between -9999 and 9999".
        if (value < -stat_limit || value > stat_limit) {
            return fmt::format("stats.{} must be between -{} and {}", name, stat_limit, stat_limit);
        }
    }
    constexpr std::int64_t restore_limit = 99999;
    if (row.heal < 0 || row.heal > restore_limit) {
        return fmt::format("heal must be between 0 and {}", restore_limit);
    }
    // This is the amount restored, reported under the key "mp"; the mp stat above is reported as
    // "stats.mp" and has the smaller, signed range.
    if (row.restore_mp < 0 || row.restore_mp > restore_limit) {
        return fmt::format("mp must be between 0 and {}", restore_limit);
    }
    constexpr std::int64_t price_limit = 9999999;
    if (row.price < 0 || row.price > price_limit) {
        return fmt::format("price must be between 0 and {}", price_limit);
    }
    // Tests just the form of the id. Whether such a skill exists can't be told from one item, and
    // an empty skill is allowed.
    if (!row.skill.empty() && !is_rpg_id(row.skill)) {
        return fmt::format("skill \"{}\" must be a skill id", row.skill);
    }
    const std::uint8_t consumable = 0;
    // Kind 0 is the one kind that may set battle or field; either flag on another kind is refused.
    if ((row.battle || row.field) && row.kind != consumable) {
        return fmt::format("a {} item isn't used up, so battle and field must be false",
                           dravo::package::rpg_item_kind_name(row.kind));
    }
    // Past the rule above, a kind other than 0 has both flags false, so the kind decides here:
    // kinds other than 0 and 4 are done and may have stats. Kinds 0 and 4 go on to the last rule,
    // where an hp of 5, or a negative stat, is refused.
    if (!row.battle && !row.field && row.kind != consumable && row.kind != 4) return std::nullopt;
    const bool any_stat =
        std::any_of(stats.begin(), stats.end(), [](const auto& stat) { return stat.second != 0; });
    if (any_stat) return std::string("only a weapon, armor or accessory has stats");
    return std::nullopt;
}

}  // namespace morva::blocks
