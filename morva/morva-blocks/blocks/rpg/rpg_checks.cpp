#include "morva/morva-blocks/blocks/rpg/rpg_checks.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>

#include "dravo/dravo-package/bundle/rpg_fields.h"
#include "morva/morva-blocks/blocks/rpg/rpg_settings.h"
#include "morva/morva-rpg/database/rows.h"
#include "morva/morva-schema/value_reads.h"

namespace morva::blocks {
namespace {

using dravo::package::Issue;
using dravo::package::Issues;
using schema::Value;

constexpr std::string_view manifest = "tovlen.toml";

/// Field `field` of a record entry (a list of its fields); empty when it is none.
const std::string& entry_text(const Value& entry, std::size_t field) {
    static const std::string empty;
    const ValueList* fields = entry.as_list();
    return fields ? text_at(*fields, field) : empty;
}

bool is_rpg_id(std::string_view id) {
    return !id.empty() && id.size() <= 32 && std::all_of(id.begin(), id.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
    });
}

/// The id issues of a table, at most one per row: a bad id, else a repeat of an earlier one.
Issues check_table_ids(std::string_view prefix, std::span<const ValueList> rows,
                       std::string_view noun) {
    Issues out;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const std::string& id = text_at(rows[i], 0);
        const std::string path = fmt::format("{}[{}].id", prefix, i);
        if (!is_rpg_id(id)) {
            out.push_back(
                {path, fmt::format("{} id \"{}\" must match [a-z0-9_]{{1,32}}", noun, id)});
            continue;
        }
        const bool repeated =
            std::any_of(rows.begin(), rows.begin() + static_cast<std::ptrdiff_t>(i),
                        [&](const ValueList& r) { return text_at(r, 0) == id; });
        if (repeated) out.push_back({path, fmt::format("duplicate {} id \"{}\"", noun, id)});
    }
    return out;
}

/// The ids, then one issue per row whose list column is missing or empty.
Issues check_ids_and_list(std::string_view prefix, std::span<const ValueList> rows,
                          std::string_view noun, std::string_view column) {
    Issues out = check_table_ids(prefix, rows, noun);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const ValueList* list = list_at(rows[i], 1);
        if (!list || list->empty()) {
            out.push_back({fmt::format("{}[{}].{}", prefix, i, column),
                           fmt::format("a {} needs at least one of {}", noun, column)});
        }
    }
    return out;
}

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
    for (std::size_t k = 0; k < tables.size() && k < config->table_rows.size(); ++k) {
        if (tables[k].name == table) return config->table_rows[k];
    }
    return {};
}

bool has_id(std::span<const ValueList> rows, std::string_view id) {
    return std::any_of(rows.begin(), rows.end(),
                       [&](const ValueList& row) { return text_at(row, 0) == id; });
}

void unknown(Issues& out, std::string path, std::string_view verb, std::string_view id,
             std::string_view table) {
    out.push_back(
        {std::move(path), fmt::format("{} \"{}\", which no [[{}]] row has", verb, id, table)});
}

/// Each entry's id (field `field` of column `column`) that `known` lacks.
template <class Known>
void check_entries(Issues& out, std::span<const ValueList> rows, std::string_view table,
                   std::size_t column, std::string_view key, std::size_t field,
                   std::string_view field_name, std::string_view verb, std::string_view target,
                   Known known) {
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const ValueList* entries = list_at(rows[i], column);
        if (!entries) continue;
        for (std::size_t j = 0; j < entries->size(); ++j) {
            const std::string& id = entry_text((*entries)[j], field);
            if (!known(id)) {
                unknown(out,
                        fmt::format("{}: {}[{}].{}[{}].{}", manifest, table, i, key, j, field_name),
                        verb, id, target);
            }
        }
    }
}

}  // namespace

Issues check_hero_rows(std::string_view prefix, std::span<const ValueList> rows) {
    return check_table_ids(prefix, rows, "hero");
}

Issues check_enemy_rows(std::string_view prefix, std::span<const ValueList> rows) {
    Issues out = check_table_ids(prefix, rows, "enemy");
    constexpr std::size_t actions_column = 12;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const ValueList* actions = list_at(rows[i], actions_column);
        if (!actions) continue;
        for (std::size_t j = 0; j < actions->size(); ++j) {
            const std::string& when = entry_text((*actions)[j], 2);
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
    Issues out = check_table_ids(prefix, rows, "skill");
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const std::string& id = text_at(rows[i], 0);
        if (id == "attack" || id == "defend") {
            out.push_back({fmt::format("{}[{}].id", prefix, i),
                           fmt::format("\"{}\" is a built-in skill", id)});
        }
    }
    return out;
}

Issues check_troop_rows(std::string_view prefix, std::span<const ValueList> rows) {
    return check_ids_and_list(prefix, rows, "troop", "members");
}

Issues check_encounter_rows(std::string_view prefix, std::span<const ValueList> rows) {
    return check_ids_and_list(prefix, rows, "encounter", "troops");
}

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

    const auto skill_known = [&](std::string_view id) {
        return id == "attack" || id == "defend" || has_id(skills, id);
    };
    const auto in = [](std::span<const ValueList> rows) {
        return [rows](std::string_view id) { return has_id(rows, id); };
    };
    check_entries(out, heroes, "heroes", 13, "skills", 1, "skill", "learns", "skills", skill_known);
    check_entries(out, enemies, "enemies", 12, "actions", 0, "skill", "uses", "skills",
                  skill_known);
    constexpr std::array<std::string_view, 9> battle_statuses{
        "poison", "sleep", "stun", "might", "guard", "haste", "slow", "shielded", "protected"};
    for (std::size_t i = 0; i < skills.size(); ++i) {
        const std::string& status = text_at(skills[i], 8);
        if (status.empty() ||
            std::find(battle_statuses.begin(), battle_statuses.end(), status) !=
                battle_statuses.end() ||
            has_id(statuses, status)) {
            continue;
        }
        out.push_back({fmt::format("{}: skills[{}].status", manifest, i),
                       fmt::format("status \"{}\" is neither a battle status ({}) nor a [[status]] "
                                   "row",
                                   status, "poison, sleep, stun, might, guard, haste, slow")});
    }
    check_entries(out, troops, "troops", 1, "members", 0, "enemy", "has", "enemies", in(enemies));
    check_entries(out, encounters, "encounters", 1, "troops", 0, "troop", "picks", "troops",
                  in(troops));

    const RpgSettings settings = rpg_settings_table().read(rpg->settings);
    for (std::size_t i = 0; i < settings.start_party.size(); ++i) {
        const std::string& hero = settings.start_party[i];
        if (!has_id(heroes, hero)) {
            unknown(out, fmt::format("{}: blocks.rpg.settings.start_party[{}]", manifest, i),
                    "starts with", hero, "heroes");
        }
    }
    const std::size_t party = settings.start_party.size();
    const std::uint32_t party_max = settings.party_max;
    if (party > static_cast<std::size_t>(party_max)) {
        out.push_back({fmt::format("{}: blocks.rpg.settings.start_party", manifest),
                       fmt::format("more heroes than party_max ({})", party_max)});
    }
    return out;
}

void check_rpg_item_row(const dravo::package::DataMap& row, const std::string& path,
                        Issues& problems) {
    (void)dravo::package::read_rpg_fields(row, path, problems);
}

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
        if (value < -stat_limit || value > stat_limit) {
            return fmt::format("stats.{} must be between -{} and {}", name, stat_limit, stat_limit);
        }
    }
    constexpr std::int64_t restore_limit = 99999;
    if (row.heal < 0 || row.heal > restore_limit) {
        return fmt::format("heal must be between 0 and {}", restore_limit);
    }
    if (row.restore_mp < 0 || row.restore_mp > restore_limit) {
        return fmt::format("mp must be between 0 and {}", restore_limit);
    }
    constexpr std::int64_t price_limit = 9999999;
    if (row.price < 0 || row.price > price_limit) {
        return fmt::format("price must be between 0 and {}", price_limit);
    }
    if (!row.skill.empty() && !is_rpg_id(row.skill)) {
        return fmt::format("skill \"{}\" must be a skill id", row.skill);
    }
    const std::uint8_t consumable = 0;
    if ((row.battle || row.field) && row.kind != consumable) {
        return fmt::format("a {} item isn't used up, so battle and field must be false",
                           dravo::package::rpg_item_kind_name(row.kind));
    }
    if (!row.battle && !row.field && row.kind != consumable && row.kind != 4) return std::nullopt;
    const bool any_stat =
        std::any_of(stats.begin(), stats.end(), [](const auto& stat) { return stat.second != 0; });
    if (any_stat) return std::string("only a weapon, armor or accessory has stats");
    return std::nullopt;
}

}  // namespace morva::blocks
