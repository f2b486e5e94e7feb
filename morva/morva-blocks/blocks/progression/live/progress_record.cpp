/*
 * Turns a player's progression components into one plain record, changes that record, and writes
 * it back whole. A changing call reads a record, alters a copy and hands both to the commit step,
 * which writes only when they differ and queues the change event after the components hold the new
 * state. The level rules touch nothing but the record, so the same code serves a live grant and
 * the replay of early XP during a restore. The XP cost of the next step is derived at each write
 * and is not part of the record.
 */
#include "morva/morva-blocks/blocks/progression/live/progress_record.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "morva/morva-blocks/block_values.h"
#include "morva/morva-blocks/blocks/progression/live/progress_save.h"
#include "morva/morva-blocks/blocks/progression/progression_records.h"
#include "morva/morva-blocks/blocks/progression/reads/progression_context.h"
#include "morva/morva-blocks/settings/config_reads.h"
#include "morva/morva-world/blocks/block_records.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/command/command.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/registry/registry.h"

namespace morva::blocks {

ProgressRecord default_progress(std::size_t stat_count) {
    ProgressRecord record;
    record.stat_values.assign(stat_count, 0);
    return record;
}

// NaN is tested first because its comparisons are all false and it would fall through to the cast,
// which is undefined out of range. The bounds are exact doubles: 2^63 is one past the largest
// integer, hence the inclusive test, while -2^63 still fits, hence the strict one.
std::int64_t saturating_int(double value) {
    if (std::isnan(value)) return 0;
    if (value >= 0x1.0p63) return std::numeric_limits<std::int64_t>::max();
    if (value < -0x1.0p63) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(value);
}

std::int64_t whole_of(const Value* value) {
    if (!value) return 0;
    if (const std::int64_t* i = value->as_int()) return *i;
    if (const double* f = value->as_float()) return saturating_int(*f);
    return 0;
}

std::vector<std::string> list_field_strings(std::span<const Value> values, std::size_t index) {
    if (index >= values.size()) return {};
    return list_text_items(&values[index]);
}

// Works in double so that a large base times a large level cannot overflow an integer before the
// clamp.
std::int64_t step_cost(const ProgressionSettings& settings, std::int64_t level) {
    double c = 0;
    switch (settings.curve) {
        case XpCurve::linear:
            c = static_cast<double>(settings.base_xp) * static_cast<double>(level);
            break;
        case XpCurve::quadratic:
            // The exponent is 1.5 whatever the curve's name suggests: with a base of 100 the step
            // from level 2 costs 2.828 x 100, rounded to 283.
            c = std::round(std::pow(static_cast<double>(level), 1.5) *
                           static_cast<double>(settings.base_xp));
            c = static_cast<double>(std::clamp<std::int64_t>(saturating_int(c), 1, xp_limit));
            break;
        case XpCurve::table: {
            if (settings.table.empty()) {
                c = static_cast<double>(settings.base_xp);
            } else {
                const std::size_t last = settings.table.size() - 1;
                // Entry 0 is the step from level 1, and levels past the end repeat the last entry:
                // with the table 50, 80, level 9 gives min(8, 1) = 1, so 80. Levels below 1 are
                // caught first, since the unsigned cast would wrap.
                const std::size_t at =
                    level < 1 ? 0 : std::min(static_cast<std::size_t>(level - 1), last);
                return std::clamp<std::int64_t>(settings.table[at], 1, xp_limit);
            }
            break;
        }
    }
    // The floor of 1 matters to add_xp: at a cost of 0 a record without XP would climb straight to
    // the top level.
    return std::clamp<std::int64_t>(saturating_int(c), 1, xp_limit);
}

std::optional<ProgressRecord> read_progress(const world::World& world, ScriptId player,
                                            std::size_t stat_count) {
    const auto progress_kind = world::kind_of(world, &ProgressionContext::progress);
    const auto stats_kind = world::kind_of(world, &ProgressionContext::stats);
    if (!progress_kind || !stats_kind) return std::nullopt;
    auto progress = world::record<ProgressComponent>(world, player, *progress_kind);
    if (!progress) return std::nullopt;
    ProgressRecord record;
    if (const ValueList* stats = world::component_values(world, player, *stats_kind)) {
        for (const Value& v : field_of(*stats, &StatsComponent::values))
            record.stat_values.push_back(whole_of(&v));
    }
    // This only lengthens the list; values beyond the count asked for stay in the record.
    if (record.stat_values.size() < stat_count) record.stat_values.resize(stat_count, 0);
    record.level = std::max<std::int64_t>(progress->level, 1);
    record.xp = progress->xp;
    record.points = progress->points;
    record.picks = progress->picks;
    record.unlocked = std::move(progress->unlocked);
    record.offer = std::move(progress->offer);
    record.perks = std::move(progress->perks);
    return record;
}

void write_progress(world::World& world, ScriptId player, const ProgressionSettings& settings,
                    const ProgressRecord& record) {
    const auto progress_kind = world::kind_of(world, &ProgressionContext::progress);
    const auto stats_kind = world::kind_of(world, &ProgressionContext::stats);
    if (!progress_kind || !stats_kind) return;
    const std::int64_t next_xp = record.level > 0 && record.level < settings.max_level
                                     ? step_cost(settings, record.level)
                                     : 0;
    // Filled by position: the whole numbers side by side would still compile if swapped, so the
    // order must follow the component's declaration.
    const ProgressComponent progress{record.level,    record.xp,    next_xp,      record.points,
                                     record.unlocked, record.picks, record.offer, record.perks};
    (void)world::set_record(world, player, *progress_kind, progress);
    (void)world::set_record(world, player, *stats_kind,
                            StatsComponent{settings.stats, record.stat_values});
    mirror_progress(world, player, settings, record);
}

bool commit_progress(world::World& world, ScriptId player, const ProgressionSettings& settings,
                     const ProgressRecord& before, const ProgressRecord& after) {
    if (before == after) return false;
    write_progress(world, player, settings, after);
    world::emit_event(world, &ProgressionContext::changed, ProgressPlayer{player});
    return true;
}

// Goes through every pair, not just those of the level just reached, so unlocks of lower levels
// that the record lacks are caught up too. An id listed twice is added once.
std::vector<std::string> grant_level_unlocks(
    std::span<const std::pair<std::string, std::int64_t>> unlock_pairs, ProgressRecord& record) {
    std::vector<std::string> added;
    for (const auto& [id, level] : unlock_pairs) {
        if (record.unlocked.size() >= unlock_limit) break;
        if (level > record.level || holds_text(record.unlocked, id)) continue;
        record.unlocked.push_back(id);
        added.push_back(id);
    }
    return added;
}

XpGain add_xp(const ProgressionSettings& settings, ProgressRecord& record, std::int64_t n) {
    XpGain gain;
    if (record.level >= settings.max_level) {
        record.xp = 0;
        return gain;
    }
    // Compares against the limit less n, because adding first could overflow. With 10^12 - 5 held
    // and 20 granted, the result is the limit.
    record.xp = record.xp > xp_limit - n ? xp_limit : record.xp + n;
    // Pays for one step at a time: on a linear curve with base 100, 1000 XP covers 100 + 200 + 300
    // + 400 and ends at level 5 with 0 left.
    while (true) {
        const std::int64_t cost = step_cost(settings, record.level);
        if (record.xp < cost) break;
        record.xp -= cost;
        record.level += 1;
        record.points += settings.points_per_level;
        if (settings.level_choice) record.picks += 1;
        gain.levels.push_back(record.level);
        for (std::string& id : grant_level_unlocks(settings.unlock_pairs, record)) {
            gain.unlocks.push_back(std::move(id));
        }
        if (record.level >= settings.max_level) {
            record.xp = 0;
            break;
        }
    }
    return gain;
}

void emit_unlocked(world::World& world, ScriptId player, std::span<const std::string> ids) {
    for (const std::string& id : ids) {
        world::emit_event(world, &ProgressionContext::unlocked, ProgressIdOf{player, id});
    }
}

}  // namespace morva::blocks
