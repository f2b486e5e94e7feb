// The progression block's behaviour: the script functions over a player's record (XP and
// levels, unlocks, stats, perk offers and picks), the `sync_players` system, the player-left
// hook and the "stats" action.

#include <fmt/format.h>

#include <algorithm>

#include "morva/morva-blocks/block_values.h"
#include "morva/morva-blocks/blocks/progression/live/perk_deal.h"
#include "morva/morva-blocks/blocks/progression/live/progress_record.h"
#include "morva/morva-blocks/blocks/progression/live/progress_save.h"
#include "morva/morva-blocks/blocks/progression/progression_records.h"
#include "morva/morva-blocks/blocks/progression/reads/progression_context.h"
#include "morva/morva-blocks/live/behaviours.h"
#include "morva/morva-blocks/runtime/call_args.h"
#include "morva/morva-blocks/settings/config_reads.h"
#include "morva/morva-blocks/settings/settings_rules.h"
#include "morva/morva-world/blocks/block_records.h"
#include "morva/morva-world/blocks/block_runtime.h"

namespace morva::blocks {

namespace {

constexpr std::int64_t stat_bound = 1000000000;

// A call's player with the settings and the player's record as read (none without one).
struct Subject {
    ScriptId player = 0;
    /// The context's settings, which stay as they are while the world's blocks do.
    const ProgressionSettings& settings;
    std::optional<ProgressRecord> record;
};

std::expected<Subject, std::string> subject_of(const world::World& world,
                                               std::span<const Value> args) {
    auto player = arg_player(world, args, 0);
    if (!player) return std::unexpected(player.error());
    Subject s{*player, world_progression_settings(world), std::nullopt};
    s.record = read_progress(world, *player, s.settings.stats.size());
    return s;
}

std::expected<std::size_t, std::string> stat_index(const ProgressionSettings& settings,
                                                   std::string_view name) {
    const auto at = std::find(settings.stats.begin(), settings.stats.end(), name);
    if (at != settings.stats.end()) return static_cast<std::size_t>(at - settings.stats.begin());
    std::string names;
    for (const std::string& s : settings.stats) {
        if (!names.empty()) names += ", ";
        names += "\"" + s + "\"";
    }
    return std::unexpected(fmt::format(
        "no stat \"{}\"; the progression block's `stats` setting lists them ([{}])", name, names));
}

std::int64_t int_arg(std::span<const Value> args, std::size_t at) {
    return int_of(item_at(args, at), 0);
}

BlockCallResult add_xp_call(world::World& world, std::span<const Value> args) {
    auto s = subject_of(world, args);
    if (!s) return std::unexpected(s.error());
    const std::int64_t n = int_arg(args, 1);
    if (n < 0) return std::unexpected(fmt::format("addXp: XP can't be negative ({})", n));
    if (!s->record) return Value::integer(0);
    note_early_xp(world, s->player, n);
    ProgressRecord after = *s->record;
    const XpGain gain = add_xp(s->settings, after, n);
    (void)commit_progress(world, s->player, s->settings, *s->record, after);
    for (std::int64_t level : gain.levels)
        world::emit_event(world, &ProgressionContext::leveled_up,
                          ProgressLeveledUp{s->player, level});
    emit_unlocked(world, s->player, gain.unlocks);
    refresh_offer(world, s->player);
    return Value::integer(static_cast<std::int64_t>(gain.levels.size()));
}

BlockCallResult level_call(world::World& world, std::span<const Value> args) {
    auto s = subject_of(world, args);
    if (!s) return std::unexpected(s.error());
    return Value::integer(s->record ? s->record->level : 0);
}

BlockCallResult xp_call(world::World& world, std::span<const Value> args) {
    auto s = subject_of(world, args);
    if (!s) return std::unexpected(s.error());
    return Value::integer(s->record ? s->record->xp : 0);
}

BlockCallResult set_level_call(world::World& world, std::span<const Value> args) {
    auto s = subject_of(world, args);
    if (!s) return std::unexpected(s.error());
    if (!s->record) return Value::boolean(false);
    ProgressRecord after = *s->record;
    after.level = std::clamp<std::int64_t>(int_arg(args, 1), 1, s->settings.max_level);
    after.xp = 0;
    const auto unlocks = grant_level_unlocks(s->settings.unlock_pairs, after);
    (void)commit_progress(world, s->player, s->settings, *s->record, after);
    emit_unlocked(world, s->player, unlocks);
    return Value::boolean(true);
}

BlockCallResult xp_for_call(world::World& world, std::span<const Value> args) {
    const Value* level = item_at(args, 0);
    const std::int64_t* b = level ? level->as_int() : nullptr;
    if (!b || *b < 2) return Value::integer(0);
    return Value::integer(step_cost(world_progression_settings(world), *b - 1));
}

BlockCallResult stat_call(world::World& world, std::span<const Value> args) {
    const auto at = stat_index(world_progression_settings(world), arg_text(args, 1));
    if (!at) return std::unexpected(at.error());
    auto s = subject_of(world, args);
    if (!s) return std::unexpected(s.error());
    if (!s->record) return Value::integer(0);
    return Value::integer(s->record->stat_values[*at]);
}

BlockCallResult add_stat_call(world::World& world, std::span<const Value> args) {
    auto s = subject_of(world, args);
    if (!s) return std::unexpected(s.error());
    const auto at = stat_index(s->settings, arg_text(args, 1));
    if (!at) return std::unexpected(at.error());
    if (!s->record) return Value::boolean(false);
    const std::int64_t n = int_arg(args, 2);
    const std::int64_t cost = std::max<std::int64_t>(n, 0);
    if (s->record->points < cost) return Value::boolean(false);
    ProgressRecord after = *s->record;
    after.points -= cost;
    std::int64_t& value = after.stat_values[*at];
    value = std::clamp<std::int64_t>(std::clamp<std::int64_t>(value, -stat_bound, stat_bound) + n,
                                     -stat_bound, stat_bound);
    (void)commit_progress(world, s->player, s->settings, *s->record, after);
    return Value::boolean(true);
}

BlockCallResult set_stat_call(world::World& world, std::span<const Value> args) {
    auto s = subject_of(world, args);
    if (!s) return std::unexpected(s.error());
    const auto at = stat_index(s->settings, arg_text(args, 1));
    if (!at) return std::unexpected(at.error());
    if (!s->record) return Value::boolean(false);
    ProgressRecord after = *s->record;
    after.stat_values[*at] = int_arg(args, 2);
    (void)commit_progress(world, s->player, s->settings, *s->record, after);
    return Value::boolean(true);
}

BlockCallResult unlocked_call(world::World& world, std::span<const Value> args) {
    auto s = subject_of(world, args);
    if (!s) return std::unexpected(s.error());
    return Value::boolean(s->record && holds_text(s->record->unlocked, arg_text(args, 1)));
}

BlockCallResult unlock_call(world::World& world, std::span<const Value> args) {
    auto s = subject_of(world, args);
    if (!s) return std::unexpected(s.error());
    const std::string id = arg_text(args, 1);
    if (!is_plain_id(id)) {
        return std::unexpected(fmt::format("\"{}\" is not an id ([a-z0-9_], 1 to 32 bytes)", id));
    }
    if (!s->record) return Value::boolean(false);
    if (holds_text(s->record->unlocked, id) || s->record->unlocked.size() >= unlock_limit) {
        return Value::boolean(false);
    }
    ProgressRecord after = *s->record;
    after.unlocked.push_back(id);
    (void)commit_progress(world, s->player, s->settings, *s->record, after);
    world::emit_event(world, &ProgressionContext::unlocked, ProgressIdOf{s->player, id});
    return Value::boolean(true);
}

BlockCallResult perks_call(world::World& world, std::span<const Value> args) {
    auto s = subject_of(world, args);
    if (!s) return std::unexpected(s.error());
    const std::vector<std::string> ids = list_field_strings(args, 1);
    if (ids.size() < 2 || ids.size() > 4) {
        return std::unexpected(std::string("perks takes 2 to 4 perk ids"));
    }
    const std::span<const std::string> known = perk_ids(world);
    for (const std::string& id : ids) {
        if (!holds_text(known, id))
            return std::unexpected(fmt::format("no perk \"{}\" in [[perks]]", id));
    }
    for (std::size_t i = 1; i < ids.size(); ++i) {
        if (holds_text(std::span(ids).first(i), ids[i])) {
            return std::unexpected(
                fmt::format("perk \"{}\" is offered twice (card {})", ids[i], i + 1));
        }
    }
    if (!s->record) return Value::boolean(false);
    for (const std::string& id : ids) {
        if (holds_text(s->record->perks, id)) {
            return std::unexpected(fmt::format("perk \"{}\" is picked already", id));
        }
    }
    ProgressRecord after = *s->record;
    after.offer = ids;
    (void)commit_progress(world, s->player, s->settings, *s->record, after);
    return Value::boolean(true);
}

BlockCallResult choices_call(world::World& world, std::span<const Value> args) {
    auto s = subject_of(world, args);
    if (!s) return std::unexpected(s.error());
    if (!s->record || s->record->picks < 1 || s->record->offer.size() < 2) {
        return Value::list({});
    }
    return Value::list(strings_to_values(s->record->offer));
}

BlockCallResult pick_call(world::World& world, std::span<const Value> args) {
    auto s = subject_of(world, args);
    if (!s) return std::unexpected(s.error());
    const std::string id = arg_text(args, 1);
    if (!s->record) return Value::boolean(false);
    const bool taken = s->record->picks > 0 && holds_text(s->record->offer, id);
    if (!taken) return Value::boolean(false);
    ProgressRecord after = *s->record;
    after.picks -= 1;
    after.offer.clear();
    if (!holds_text(after.perks, id)) after.perks.push_back(id);
    (void)commit_progress(world, s->player, s->settings, *s->record, after);
    world::emit_event(world, &ProgressionContext::perk_picked, ProgressIdOf{s->player, id});
    refresh_offer(world, s->player);
    return Value::boolean(true);
}

BlockCallResult ui_call(world::World& world, std::span<const Value>) {
    return Value::boolean(world_progression_settings(world).ui);
}

void add_stats_action(world::World& world, std::vector<dravo::package::ActionDef>& actions) {
    if (!world_progression_settings(world).ui) return;
    for (const auto& action : actions) {
        if (action.id == "stats") return;
    }
    dravo::package::ActionDef stats = dravo::package::new_action("stats");
    stats.label = "Stats";
    stats.icon = "star";
    stats.key = U'k';
    stats.priority = 5;
    actions.push_back(std::move(stats));
}

}  // namespace

void bind_progression(BlockBinder& b) {
    b.context<ProgressionContext>(resolve_progression_context);
    b.view("addXp", add_xp_call);
    b.view("level", level_call);
    b.view("xp", xp_call);
    b.view("setLevel", set_level_call);
    b.view("xpFor", xp_for_call);
    b.view("stat", stat_call);
    b.view("addStat", add_stat_call);
    b.view("setStat", set_stat_call);
    b.view("unlocked", unlocked_call);
    b.view("unlock", unlock_call);
    b.view("perks", perks_call);
    b.view("choices", choices_call);
    b.view("pick", pick_call);
    b.view("ui", ui_call);
    b.system("sync_players", sync_players);
    b.hook(Hook::player_left, forget_restored);
    b.hook(Hook::add_actions, add_stats_action);
}

}  // namespace morva::blocks
