/*
 * Turns the block's raw configuration values into bounded settings and finds pet and egg rows by
 * id. Settings are read by position, with a default for each, and the row lookups scan the table
 * from the top on each call. Nothing is stored between calls, so a caller that needs consistent
 * values should hold on to one result.
 */
#include "morva/morva-blocks/blocks/pets/live/pets_settings.h"

#include <fmt/format.h>

#include <algorithm>

#include "morva/morva-blocks/config_reads.h"
#include "morva/morva-world/blocks/block_runtime.h"

namespace morva::blocks {

namespace {

// Falls back on a value of the wrong kind as well as on a missing one; bounds are left to the
// caller.
std::int64_t int_at(std::span<const Value> values, std::size_t at, std::int64_t fallback) {
    const Value* v = item_at(values, at);
    return v && v->as_int() ? *v->as_int() : fallback;
}

double number_at(std::span<const Value> values, std::size_t at, double fallback) {
    const Value* v = item_at(values, at);
    return v && v->as_float() ? *v->as_float() : fallback;
}

bool bool_at(std::span<const Value> values, std::size_t at, bool fallback) {
    const Value* v = item_at(values, at);
    return v && v->as_bool() ? *v->as_bool() : fallback;
}

}  // namespace

// The positions must follow the order in which the settings are declared, and the fallbacks repeat
// the defaults in `PetsSettings`, so change them together. For example, `equip_slots` given as 12
// becomes 8, given as 0 becomes 1, and left out becomes 3.
PetsSettings read_pets_settings(std::span<const Value> values) {
    PetsSettings s;
    s.equip_slots = std::clamp<std::int64_t>(int_at(values, 0, 3), 1, 8);
    s.storage = std::clamp<std::int64_t>(int_at(values, 1, 50), 1, 200);
    s.max_level = std::max<std::int64_t>(int_at(values, 2, 25), 1);
    s.xp_per_second = std::max<std::int64_t>(int_at(values, 3, 1), 0);
    s.base_xp = std::max<std::int64_t>(int_at(values, 4, 20), 1);
    s.level_boost = number_at(values, 5, 0.1);
    s.follow_distance = static_cast<float>(number_at(values, 6, 2.0));
    s.follow = bool_at(values, 7, true);
    s.shiny_percent = number_at(values, 8, 1.0);
    s.ui = bool_at(values, 9, true);
    return s;
}

PetsSettings pets_settings(const world::World& world) {
    return read_pets_settings(world::block_settings(world, "pets"));
}

// Compares the raw id before reading the row, so only the matching row is converted; rows whose id
// is not text are passed over.
std::optional<PetKind> pet_kind_by_id(const world::World& world, std::string_view kind) {
    for (const ValueList& row : world::block_table(world, "pets", "pets")) {
        const Value* id = item_at(row, 0);
        if (id && id->as_str() && *id->as_str() == kind) return read_pet_row(row);
    }
    return std::nullopt;
}

// Unlike the lookup by id, this keeps rows with a repeated or non-text id.
std::vector<PetKind> pet_kinds(const world::World& world) {
    std::vector<PetKind> kinds;
    for (const ValueList& row : world::block_table(world, "pets", "pets")) {
        kinds.push_back(read_pet_row(row));
    }
    return kinds;
}

std::expected<Egg, std::string> egg_by_id(const world::World& world, std::string_view egg) {
    for (const ValueList& row : world::block_table(world, "pets", "eggs")) {
        const Value* id = item_at(row, 0);
        if (id && id->as_str() && *id->as_str() == egg) return read_egg_row(row);
    }
    return std::unexpected(
        fmt::format("no egg \"{}\"; add an [[eggs]] row with id = \"{}\"", egg, egg));
}

// The result is never 0, so callers can divide by it.
std::uint32_t tick_rate(const world::World& world) {
    return std::max<std::uint32_t>(world.tick_hz, 1);
}

}  // namespace morva::blocks
