#include "morva/morva-kit-rpg/database/rpg_database.h"

#include <algorithm>
#include <limits>
#include <string>
#include <string_view>

#include "morva/morva-blocks/blocks/abilities/status_defs.h"
#include "morva/morva-kit-rpg/items/item_cache.h"
#include "morva/morva-kit-rpg/items/item_fields.h"
#include "morva/morva-rpg/database/numbers.h"
#include "morva/morva-schema/value_reads.h"
#include "morva/morva-world/world.h"

namespace morva::kit_rpg {
namespace {

using schema::bool_at;
using schema::int_at;
using schema::items_of;
using schema::list_at;
using schema::number_at;
using schema::text_at;
using schema::Value;
using schema::ValueList;

// Column reads: a row shorter than the column reads as false, so every read of another type
// falls back.
const Value& column(const ValueList& row, std::size_t i) {
    static const Value missing;
    return i < row.size() ? row[i] : missing;
}

std::string name_at(const ValueList& row, std::size_t i, const std::string& id) {
    std::string name = text_at(row, i);
    return name.empty() ? id : name;
}

std::uint32_t u32(std::int64_t n) {
    return static_cast<std::uint32_t>(
        std::clamp<std::int64_t>(n, 0, std::numeric_limits<std::uint32_t>::max()));
}

// The items of a list column; a column that is no list has none.
// A record entry's fields; an entry that is no record reads every field as a fallback.
const ValueList& record(const Value& entry) {
    static const ValueList empty;
    const ValueList* fields = entry.as_list();
    return fields ? *fields : empty;
}

// Each record entry of a list column read with `read` (from the entry's fields).
template <class T, class Read>
std::vector<T> records_at(const ValueList& row, std::size_t i, Read read) {
    std::vector<T> out;
    for (const Value& entry : items_of(list_at(row, i))) out.push_back(read(record(entry)));
    return out;
}

// A weight: an integer of at least 1; anything else 1.
std::uint32_t weight_at(const ValueList& fields, std::size_t i) {
    return std::max<std::uint32_t>(u32(int_at(fields, i, 1)), 1);
}

std::vector<std::string> texts_at(const ValueList& row, std::size_t i) {
    std::vector<std::string> out;
    for (const Value& v : items_of(list_at(row, i))) out.push_back(v.as_str() ? *v.as_str() : "");
    return out;
}

// An enumeration column: its choice's number, a choice word read back, or 0.
template <class E, class FromText>
E enum_at(const ValueList& row, std::size_t i, std::uint8_t count, FromText from_text) {
    const Value& v = column(row, i);
    if (const schema::EnumIndex* e = v.as_enum(); e && e->index < count)
        return static_cast<E>(e->index);
    if (const std::string* s = v.as_str()) return from_text(*s).value_or(E{});
    return E{};
}

rpg::SkillRow read_skill(const ValueList& row) {
    rpg::SkillRow s;
    s.id = text_at(row, 0);
    s.name = name_at(row, 1, s.id);
    s.description = text_at(row, 2);
    s.target = enum_at<rpg::TargetKind>(row, 3, 5, rpg::target_kind_from_text);
    s.cost = int_at(row, 4, 0);
    s.power = int_at(row, 5, 0);
    s.kind = enum_at<rpg::SkillKind>(row, 6, 4, rpg::skill_kind_from_text);
    s.element = text_at(row, 7);
    s.status = text_at(row, 8);
    s.chance = static_cast<double>(std::clamp<std::int64_t>(int_at(row, 9, 0), 0, 100));
    s.turns = std::max<std::uint32_t>(u32(int_at(row, 10, 1)), 1);
    s.revive = bool_at(row, 11);
    s.effect = text_at(row, 12);
    s.hook = text_at(row, 13);
    return s;
}

rpg::HeroRow read_hero(const ValueList& row) {
    rpg::HeroRow h;
    h.id = text_at(row, 0);
    h.name = name_at(row, 1, h.id);
    h.sprite = text_at(row, 2);
    h.portrait = text_at(row, 3);
    h.level = std::max<std::uint32_t>(u32(int_at(row, 4, 1)), 1);
    h.base = read_stat_columns(row, 5);
    h.growth = read_stat_columns(record(column(row, 11)), 0);
    h.curve = number_at(row, 12);
    h.skills = records_at<rpg::LearnEntry>(row, 13, [](const ValueList& f) {
        return rpg::LearnEntry{u32(int_at(f, 0, 0)), text_at(f, 1)};
    });
    const ValueList& equip = record(column(row, 14));
    for (std::size_t k = 0; k < h.equip.size(); ++k) h.equip[k] = text_at(equip, k);
    return h;
}

rpg::EnemyRow read_enemy(const ValueList& row) {
    rpg::EnemyRow e;
    e.id = text_at(row, 0);
    e.name = name_at(row, 1, e.id);
    e.battle_sprite = text_at(row, 2);
    e.stats = read_stat_columns(row, 3);
    e.xp = int_at(row, 9, 0);
    e.gold = int_at(row, 10, 0);
    e.drops = records_at<rpg::Drop>(row, 11, [](const ValueList& f) {
        return rpg::Drop{text_at(f, 0), number_at(f, 1)};
    });
    e.actions = records_at<rpg::EnemyActionRow>(row, 12, [](const ValueList& f) {
        return rpg::EnemyActionRow{text_at(f, 0), weight_at(f, 1),
                                   rpg::parse_action_rule(text_at(f, 2)).value_or(rpg::ActionRule{})};
    });
    e.weak = texts_at(row, 13);
    e.resist = texts_at(row, 14);
    return e;
}

rpg::TroopRow read_troop(const ValueList& row) {
    rpg::TroopRow t;
    t.id = text_at(row, 0);
    t.members = records_at<rpg::TroopMember>(row, 1, [](const ValueList& f) {
        return rpg::TroopMember{text_at(f, 0), static_cast<float>(number_at(f, 1))};
    });
    t.background = text_at(row, 2);
    return t;
}

rpg::EncounterRow read_encounter(const ValueList& row) {
    rpg::EncounterRow e;
    e.id = text_at(row, 0);
    e.troops = records_at<rpg::WeightedTroop>(row, 1, [](const ValueList& f) {
        return rpg::WeightedTroop{text_at(f, 0), weight_at(f, 1)};
    });
    e.steps = u32(int_at(row, 2, 0));
    return e;
}

// The game's own statuses its skills name, each once in the order of first use: only those a
// row of the status table declares and that have a definition.
std::vector<rpg::StatusDef> read_statuses(const std::vector<rpg::SkillRow>& skills,
                                          std::span<const ValueList> status_rows) {
    std::vector<rpg::StatusDef> out;
    for (const rpg::SkillRow& skill : skills) {
        const std::string& name = skill.status;
        if (name.empty()) continue;
        if (std::any_of(out.begin(), out.end(), [&](const rpg::StatusDef& s) { return s.name == name; }))
            continue;
        const bool declared = std::any_of(status_rows.begin(), status_rows.end(),
                                          [&](const ValueList& row) { return text_at(row, 0) == name; });
        if (!declared) continue;
        const auto def = blocks::status_def(status_rows, name);
        if (!def) continue;
        rpg::StatusDef s;
        s.name = name;
        s.label = def->label.empty() ? name : def->label;
        s.speed = def->speed;
        s.dealt = def->damage_dealt;
        s.taken = def->damage_taken;
        s.damage = rpg::round_saturated(def->damage_over_time);
        s.regen = rpg::round_saturated(def->heal_over_time);
        s.skip = def->stun;
        out.push_back(std::move(s));
    }
    return out;
}

// The rows of one of the database's tables where the rpg block's context found it; empty
// without the block or the table.
std::span<const ValueList> table_of(const world::World& world, std::size_t which) {
    const RpgContext* c = rpg_context(world);
    const std::optional<TablePlace> place = c ? c->database_tables[which] : std::nullopt;
    if (!place || place->block >= world.blocks.size()) return {};
    const auto& rows = world.blocks[place->block].table_rows;
    if (place->table >= rows.size()) return {};
    return rows[place->table];
}

bool same_list(const ValueList& a, const ValueList& b);

// The same equality as `values_equal`, with the common kinds of table cells in line.
bool same_value(const Value& a, const Value& b) {
    if (a.tag() != b.tag()) return false;
    switch (a.tag()) {
        case schema::ValueTag::Int: return *a.as_int() == *b.as_int();
        case schema::ValueTag::Float: return *a.as_float() == *b.as_float();
        case schema::ValueTag::Bool: return *a.as_bool() == *b.as_bool();
        case schema::ValueTag::Enum: return a.as_enum()->index == b.as_enum()->index;
        case schema::ValueTag::Str: return same_text(*a.as_str(), *b.as_str());
        case schema::ValueTag::List: return same_list(*a.as_list(), *b.as_list());
        default: return schema::values_equal(a, b);
    }
}

bool same_list(const ValueList& a, const ValueList& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (!same_value(a[i], b[i])) return false;
    }
    return true;
}

bool same_tables(const DatabaseTables& cached, const world::World& world) {
    for (std::size_t t = 0; t < database_table_count; ++t) {
        const std::span<const ValueList> now = table_of(world, t);
        if (now.size() != cached[t].size()) return false;
        for (std::size_t r = 0; r < now.size(); ++r) {
            if (!same_list(now[r], cached[t][r])) return false;
        }
    }
    return true;
}

bool cache_current(const RpgDatabaseCache& cache, const world::World& world) {
    return cache.database && same_item_definitions(cache.items, world.items) &&
           same_tables(cache.tables, world);
}

template <class Row, class Read>
std::vector<Row> read_rows(std::span<const ValueList> rows, Read read) {
    std::vector<Row> out;
    out.reserve(rows.size());
    for (const ValueList& row : rows) out.push_back(read(row));
    return out;
}

}  // namespace

rpg::StatSix read_stat_columns(const ValueList& row, std::size_t first) {
    rpg::StatSix stats{};
    for (std::size_t k = 0; k < stats.size(); ++k) stats[k] = int_at(row, first + k, 0);
    return stats;
}

rpg::RpgDatabase build_rpg_database(const world::World& world) {
    rpg::RpgDatabase db;
    db.skills = read_rows<rpg::SkillRow>(table_of(world, 2), read_skill);
    db.items.reserve(world.items.size());
    for (std::size_t i = 0; i < world.items.size(); ++i) {
        const dravo::package::ItemDef& def = world.items[i];
        rpg::ItemRow item = rpg_items_cached(world, i, def);
        item.id = def.id;
        item.name = def.name;
        db.items.push_back(std::move(item));
    }
    db.statuses = read_statuses(db.skills, table_of(world, 5));
    db.heroes = read_rows<rpg::HeroRow>(table_of(world, 0), read_hero);
    db.enemies = read_rows<rpg::EnemyRow>(table_of(world, 1), read_enemy);
    db.troops = read_rows<rpg::TroopRow>(table_of(world, 3), read_troop);
    db.encounters = read_rows<rpg::EncounterRow>(table_of(world, 4), read_encounter);
    return db;
}

void refresh_rpg_database(world::World& world) {
    if (const RpgDatabaseCache* cache = world.store.resource<RpgDatabaseCache>();
        cache && cache_current(*cache, world)) {
        return;
    }
    RpgDatabaseCache cache;
    cache.items = world.items;
    for (std::size_t t = 0; t < database_table_count; ++t) {
        const std::span<const ValueList> rows = table_of(world, t);
        cache.tables[t].assign(rows.begin(), rows.end());
    }
    cache.database = std::make_shared<const rpg::RpgDatabase>(build_rpg_database(world));
    world.store.insert_resource(std::move(cache));
}

std::shared_ptr<const rpg::RpgDatabase> rpg_database(const world::World& world) {
    if (const RpgDatabaseCache* cache = world.store.resource<RpgDatabaseCache>();
        cache && cache_current(*cache, world)) {
        return cache->database;
    }
    return std::make_shared<const rpg::RpgDatabase>(build_rpg_database(world));
}

}  // namespace morva::kit_rpg
