/*
 * Table rows and item definitions of a world become a typed `RpgDatabase` here, which is cached as
 * a world resource. `table_of` finds a table through the rpg block's context, the `read_`
 * functions turn its rows into database rows, and `build_rpg_database` puts the parts together. A
 * refresh stores the build beside copies of its inputs, and `cache_current` compares those copies
 * with the live world, so no caller has to announce a change. Tables go by number: 0 heroes, 1
 * enemies, 2 skills, 3 troops, 4 encounters, 5 statuses.
 */
#include "morva/morva-kit-rpg/database/rpg_database.h"

#include <algorithm>
#include <limits>
#include <string>
#include <string_view>

#include "morva/morva-blocks/blocks/abilities/status_defs.h"
#include "morva/morva-blocks/blocks/rpg/rpg_records.h"
#include "morva/morva-kit-rpg/items/item_cache.h"
#include "morva/morva-kit-rpg/items/item_fields.h"
#include "morva/morva-rpg/database/numbers.h"
#include "morva/morva-schema/value_reads.h"
#include "morva/morva-world/blocks/engine_work.h"
#include "morva/morva-world/world.h"

namespace morva::kit_rpg {
namespace {

using blocks::read_entry;
using blocks::read_record;
using schema::Value;
using schema::ValueList;

std::string name_or_id(const std::string& name, const std::string& id) {
    return name.empty() ? id : name;
}

// Clamps instead of wrapping: -1 becomes 0, not 4294967295, and 5000000000 becomes 4294967295.
std::uint32_t u32(std::int64_t n) {
    return static_cast<std::uint32_t>(
        std::clamp<std::int64_t>(n, 0, std::numeric_limits<std::uint32_t>::max()));
}

// Each entry of a record column read through its record, then made a database value.
template <class T, class E, class Make>
std::vector<T> entries_of(const ValueList& column, Make make) {
    std::vector<T> out;
    out.reserve(column.size());
    for (const Value& entry : column) out.push_back(make(read_entry<E>(entry)));
    return out;
}

// A weight: an integer of at least 1.
std::uint32_t weight_of(std::int64_t weight) { return std::max<std::uint32_t>(u32(weight), 1); }

// An enumeration column's choice read back from its variant's name; the first choice when it
// is none of them.
template <class E, class FromText>
E choice_of(const std::string& name, FromText from_text) {
    // `E{}` is the enumerator with value 0, so the fallback depends on how the enumeration is
    // numbered.
    return from_text(name).value_or(E{});
}

// The status stays a bare name here; `read_statuses` looks it up once all the skills are read.
rpg::SkillRow read_skill(const ValueList& values) {
    const auto row = read_record<blocks::SkillRowRecord>(values);
    rpg::SkillRow s;
    s.id = row.id;
    s.name = name_or_id(row.name, row.id);
    s.description = row.description;
    s.target = choice_of<rpg::TargetKind>(row.target, rpg::target_kind_from_text);
    s.cost = row.cost;
    s.power = row.power;
    s.kind = choice_of<rpg::SkillKind>(row.kind, rpg::skill_kind_from_text);
    s.element = row.element;
    s.status = row.status;
    // The chance is held to 0 to 100, so 130 reads as 100 and -5 as 0.
    s.chance = static_cast<double>(std::clamp<std::int64_t>(row.chance, 0, 100));
    // A skill lasts at least one turn: -3 is clamped to 0 by `u32`, then raised to 1.
    s.turns = std::max<std::uint32_t>(u32(row.turns), 1);
    s.revive = row.revive;
    s.effect = row.effect;
    s.hook = row.hook;
    return s;
}

rpg::HeroRow read_hero(const ValueList& values) {
    const auto row = read_record<blocks::HeroRowRecord>(values);
    rpg::HeroRow h;
    h.id = row.id;
    h.name = name_or_id(row.name, row.id);
    h.sprite = row.sprite;
    h.portrait = row.portrait;
    h.level = std::max<std::uint32_t>(u32(row.level), 1);
    h.base = stats_of(row);
    // Growth and equipment are records nested in a column of the hero's row, so each is read
    // through its own record type. The braces below fill by position, so their order has to match
    // the target's fields.
    const auto growth = read_record<blocks::HeroGrowth>(row.growth);
    h.growth = {growth.hp, growth.mp, growth.atk, growth.def, growth.mag, growth.spd};
    h.curve = row.curve;
    h.skills =
        entries_of<rpg::LearnEntry, blocks::HeroLearn>(row.skills, [](const blocks::HeroLearn& l) {
            // Unlike the hero's own level, a learning level is not raised to 1, so 0 stays 0.
            return rpg::LearnEntry{u32(l.level), l.skill};
        });
    const auto equip = read_record<blocks::HeroEquip>(row.equip);
    h.equip = {equip.weapon, equip.armor, equip.accessory};
    return h;
}

rpg::EnemyRow read_enemy(const ValueList& values) {
    const auto row = read_record<blocks::EnemyRowRecord>(values);
    rpg::EnemyRow e;
    e.id = row.id;
    e.name = name_or_id(row.name, row.id);
    e.battle_sprite = row.battle_sprite;
    e.stats = stats_of(row);
    e.xp = row.xp;
    e.gold = row.gold;
    e.drops = entries_of<rpg::Drop, blocks::EnemyDrop>(row.drops, [](const blocks::EnemyDrop& d) {
        return rpg::Drop{d.item, d.chance};
    });
    e.actions = entries_of<rpg::EnemyActionRow, blocks::EnemyAction>(
        row.actions, [](const blocks::EnemyAction& a) {
            // A weight of 0 or less counts as 1, so the action stays in the draw, and a `when`
            // that doesn't parse becomes the default rule instead of dropping the action.
            return rpg::EnemyActionRow{a.skill, weight_of(a.weight),
                                       rpg::parse_action_rule(a.when).value_or(rpg::ActionRule{})};
        });
    e.weak = row.weak;
    e.resist = row.resist;
    return e;
}

rpg::TroopRow read_troop(const ValueList& values) {
    const auto row = read_record<blocks::TroopRowRecord>(values);
    rpg::TroopRow t;
    t.id = row.id;
    t.members = entries_of<rpg::TroopMember, blocks::TroopMemberRecord>(
        row.members, [](const blocks::TroopMemberRecord& m) {
            return rpg::TroopMember{m.enemy, static_cast<float>(m.x)};
        });
    t.background = row.background;
    return t;
}

// Troop weights are at least 1, but `steps` is only kept in range, so 0 or a negative count reads
// as 0.
rpg::EncounterRow read_encounter(const ValueList& values) {
    const auto row = read_record<blocks::EncounterRowRecord>(values);
    rpg::EncounterRow e;
    e.id = row.id;
    e.troops = entries_of<rpg::WeightedTroop, blocks::EncounterTroop>(
        row.troops, [](const blocks::EncounterTroop& t) {
            return rpg::WeightedTroop{t.troop, weight_of(t.weight)};
        });
    e.steps = u32(row.steps);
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
        // Skills naming "burn", nothing, "burn" and "chill" give at most two statuses, burn before
        // chill. Only accepted names are in `out`, so a rejected one is checked again at its next
        // use, with the same result.
        if (std::any_of(out.begin(), out.end(), [&](const rpg::StatusDef& s) { return s.name == name; }))
            continue;
        // The definition is asked for only once some row's first column equals the name; a skill
        // may name a status that this table doesn't declare, and that one is left out.
        const bool declared =
            std::any_of(status_rows.begin(), status_rows.end(), [&](const ValueList& row) {
                // The abilities block's status table: its id is
                // its first column.
                return schema::text_at(row, 0) == name;
            });
        if (!declared) continue;
        const auto def = blocks::status_def(status_rows, name);
        if (!def) continue;
        rpg::StatusDef s;
        s.name = name;
        // An empty label falls back to the status name.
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
    // The context gives a block index and a table index, and both are checked against the live
    // world before use; `which` is not, so it must be below `database_table_count`. The span views
    // the world's own rows and copies nothing, so it must not be kept across a change to them.
    const RpgContext* c = rpg_context(world);
    const std::optional<TablePlace> place = c ? c->database_tables[which] : std::nullopt;
    if (!place || place->block >= world.blocks.size()) return {};
    const auto& rows = world.blocks[place->block].table_rows;
    if (place->table >= rows.size()) return {};
    return rows[place->table];
}

// Declared ahead because a list cell may hold lists: `same_value` and `same_list` call each other.
bool same_list(const ValueList& a, const ValueList& b);

// The same equality as `values_equal`, with the common kinds of table cells in line.
bool same_value(const Value& a, const Value& b) {
    // With equal tags, one `as_` accessor fits both values, which is what allows the unchecked
    // dereferences below.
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
    // Equal sizes keep `b[i]` in range in the loop.
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (!same_value(a[i], b[i])) return false;
    }
    return true;
}

// Rows are compared by position, so two swapped rows count as a change even though the content is
// the same. A missing table reads as empty and therefore equals an empty cached copy.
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

// A cache without a database is never current. The items are compared before the tables, and the
// first difference ends the check.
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

rpg::RpgDatabase build_rpg_database(const world::World& world) {
    rpg::RpgDatabase db;
    // Skills have to be read before the statuses, since `read_statuses` walks `db.skills` to learn
    // which ones are in use.
    db.skills = read_rows<rpg::SkillRow>(table_of(world, 2), read_skill);
    db.items.reserve(world.items.size());
    for (std::size_t i = 0; i < world.items.size(); ++i) {
        const dravo::package::ItemDef& def = world.items[i];
        // `item` is a local copy, so the id and name set on it from the definition leave the
        // cached row as it was.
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
    // The new cache is filled completely before it is stored. The inputs are copied because live
    // rows compared with themselves would never show a change.
    RpgDatabaseCache cache;
    cache.items = world.items;
    for (std::size_t t = 0; t < database_table_count; ++t) {
        const std::span<const ValueList> rows = table_of(world, t);
        cache.tables[t].assign(rows.begin(), rows.end());
    }
    cache.database = std::make_shared<const rpg::RpgDatabase>(build_rpg_database(world));
    // A reader still holding the previous database's shared pointer keeps that one alive and
    // unchanged.
    world.store.insert_resource(std::move(cache));
}

// The world is const, so a fresh build can't be stored, and each call with a stale cache pays for
// a full one. A caller that needs several lookups should keep the returned pointer.
std::shared_ptr<const rpg::RpgDatabase> rpg_database(const world::World& world) {
    if (const RpgDatabaseCache* cache = world.store.resource<RpgDatabaseCache>();
        cache && cache_current(*cache, world)) {
        return cache->database;
    }
    // Built at the world's build and refreshed on the room's time; one built here, between two
    // refreshes, is still the engine's work and not that of a script whose call asks for it.
    static constexpr char database_work = 0;
    // The guard has to be declared before the build starts. It is destroyed only after the return
    // value has been built, so the whole build falls within its scope.
    const world::EngineWork work(world, &database_work);
    return std::make_shared<const rpg::RpgDatabase>(build_rpg_database(world));
}

}  // namespace morva::kit_rpg
