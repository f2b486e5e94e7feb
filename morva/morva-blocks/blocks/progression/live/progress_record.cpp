#include "morva/morva-blocks/blocks/progression/live/progress_record.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "morva/morva-blocks/block_values.h"
#include "morva/morva-blocks/blocks/progression/live/progress_save.h"
#include "morva/morva-blocks/runtime/contexts/progression_context.h"
#include "morva/morva-blocks/settings/config_reads.h"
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

std::int64_t step_cost(const ProgressionSettings& settings, std::int64_t level) {
    double c = 0;
    switch (settings.curve) {
        case XpCurve::linear:
            c = static_cast<double>(settings.base_xp) * static_cast<double>(level);
            break;
        case XpCurve::quadratic:
            c = std::round(std::pow(static_cast<double>(level), 1.5) *
                           static_cast<double>(settings.base_xp));
            c = static_cast<double>(std::clamp<std::int64_t>(saturating_int(c), 1, xp_limit));
            break;
        case XpCurve::table: {
            if (settings.table.empty()) {
                c = static_cast<double>(settings.base_xp);
            } else {
                const std::size_t last = settings.table.size() - 1;
                const std::size_t at =
                    level < 1 ? 0 : std::min(static_cast<std::size_t>(level - 1), last);
                return std::clamp<std::int64_t>(settings.table[at], 1, xp_limit);
            }
            break;
        }
    }
    return std::clamp<std::int64_t>(saturating_int(c), 1, xp_limit);
}

ProgressionSettings world_progression_settings(const world::World& world) {
    const ProgressionContext* c = progression_context(world);
    return c ? c->settings : progression_settings({});
}

std::optional<ProgressRecord> read_progress(const world::World& world, ScriptId player,
                                            std::size_t stat_count) {
    const auto progress_kind = world::kind_of(world, &ProgressionContext::progress);
    const auto stats_kind = world::kind_of(world, &ProgressionContext::stats);
    if (!progress_kind || !stats_kind) return std::nullopt;
    const ValueList* progress = world::component_values(world, player, *progress_kind);
    if (!progress) return std::nullopt;
    ProgressRecord record;
    if (const ValueList* stats = world::component_values(world, player, *stats_kind)) {
        if (const Value* values = item_at(*stats, 1); values && values->as_list()) {
            for (const Value& v : *values->as_list()) record.stat_values.push_back(whole_of(&v));
        }
    }
    if (record.stat_values.size() < stat_count) record.stat_values.resize(stat_count, 0);
    record.level = std::max<std::int64_t>(whole_of(item_at(*progress, 0)), 1);
    record.xp = whole_of(item_at(*progress, 1));
    record.points = whole_of(item_at(*progress, 3));
    record.picks = whole_of(item_at(*progress, 5));
    record.unlocked = list_field_strings(*progress, 4);
    record.offer = list_field_strings(*progress, 6);
    record.perks = list_field_strings(*progress, 7);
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
    ValueList progress{Value::integer(record.level),
                       Value::integer(record.xp),
                       Value::integer(next_xp),
                       Value::integer(record.points),
                       Value::list(strings_to_values(record.unlocked)),
                       Value::integer(record.picks),
                       Value::list(strings_to_values(record.offer)),
                       Value::list(strings_to_values(record.perks))};
    (void)world::apply_world_op(
        world, world::op::SetComponent{player, *progress_kind, std::move(progress)});
    ValueList values;
    for (std::int64_t v : record.stat_values) values.push_back(Value::integer(v));
    ValueList stats{Value::list(strings_to_values(settings.stats)), Value::list(std::move(values))};
    (void)world::apply_world_op(world,
                                world::op::SetComponent{player, *stats_kind, std::move(stats)});
    mirror_progress(world, player, settings, record);
}

bool commit_progress(world::World& world, ScriptId player, const ProgressionSettings& settings,
                     const ProgressRecord& before, const ProgressRecord& after) {
    if (before == after) return false;
    write_progress(world, player, settings, after);
    world::emit_event(world, &ProgressionContext::changed, {Value::entity(player)});
    return true;
}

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
    record.xp = record.xp > xp_limit - n ? xp_limit : record.xp + n;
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
        world::emit_event(world, &ProgressionContext::unlocked,
                          {Value::entity(player), Value::string(id)});
    }
}

}  // namespace morva::blocks
