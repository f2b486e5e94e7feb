#pragma once
// One player's progression as the progression block's calls see it: the record read from the
// player's `Progress` and `Stats`, written back whole (with `next_xp` derived and the save
// mirror after), the XP a level step costs, and the change step every changing call ends with.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "morva/morva-blocks/blocks/progression/progression_settings.h"
#include "morva/morva-blocks/blocks/progression/reads/progression_context.h"
#include "morva/morva-world/world.h"

namespace morva::blocks {

/// Most ids a record's `unlocked` list holds.
inline constexpr std::size_t unlock_limit = 128;
/// Most picked perks a record holds.
inline constexpr std::size_t perk_limit = 64;
/// The most XP a record holds within a level.
inline constexpr std::int64_t xp_limit = 1000000000000;

struct ProgressRecord {
    std::vector<std::string> unlocked;
    std::vector<std::string> offer;
    std::vector<std::string> perks;
    std::vector<std::int64_t> stat_values;
    std::int64_t level = 1;
    std::int64_t xp = 0;
    std::int64_t points = 0;
    std::int64_t picks = 0;
    bool operator==(const ProgressRecord&) const = default;
};

/// The record of a player who has none yet: level 1 and one zero per stat.
ProgressRecord default_progress(std::size_t stat_count);

/// A number as a whole number: NaN gives 0, values past the 64-bit range the nearest end.
std::int64_t saturating_int(double value);

/// An `Int` as it is, a `Float` through `saturating_int`, anything else (or nothing) 0.
std::int64_t whole_of(const Value* value);

/// The `Str` items of `values[index]` when that is a `List`; otherwise empty.
std::vector<std::string> list_field_strings(std::span<const Value> values, std::size_t index);

/// The XP the step from `level` to `level + 1` costs, 1 to 10^12.
std::int64_t step_cost(const ProgressionSettings& settings, std::int64_t level);

/// The player's record; none without the `Progress` or `Stats` kind or a `Progress` component.
/// Stat values are padded with zeros up to `stat_count`.
std::optional<ProgressRecord> read_progress(const world::World& world, ScriptId player,
                                            std::size_t stat_count);

/// Writes both components (nothing without either kind), then mirrors the record into the
/// player's save once the player's progression has been restored this visit.
void write_progress(world::World& world, ScriptId player, const ProgressionSettings& settings,
                    const ProgressRecord& record);

/// The change step: when `after` differs from `before`, writes it and queues `Changed(player)`;
/// answers whether it differed.
bool commit_progress(world::World& world, ScriptId player, const ProgressionSettings& settings,
                     const ProgressRecord& before, const ProgressRecord& after);

/// What a grant of XP brought: the levels reached (lowest first) and the ids newly unlocked.
struct XpGain {
    std::vector<std::int64_t> levels;
    std::vector<std::string> unlocks;
};

/// The level unlocks at or below the record's level that it lacks, appended to its `unlocked`
/// (stopping at `unlock_limit`); gives the ids added.
std::vector<std::string> grant_level_unlocks(
    std::span<const std::pair<std::string, std::int64_t>> unlock_pairs, ProgressRecord& record);

/// Adds `n` (not negative) XP to the record by the level rules: each covered step raises the
/// level, grants points, a pick with `level_choice`, and the level's unlocks; at `max_level`
/// the XP is 0 and the rest is dropped.
XpGain add_xp(const ProgressionSettings& settings, ProgressRecord& record, std::int64_t n);

/// Queues `Unlocked(player, id)` for each id, in order.
void emit_unlocked(world::World& world, ScriptId player, std::span<const std::string> ids);

}  // namespace morva::blocks
