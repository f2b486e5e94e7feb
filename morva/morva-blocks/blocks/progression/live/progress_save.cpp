/*
 * Carries progression across visits by copying written records into flat save keys and rebuilding
 * a record from them once the player's save has loaded. The set of restored players gates the
 * copying: until a player is in it, writes reach the components alone and early XP is tallied
 * beside them. The system then merges saved and live progress, marks the player, writes the result
 * through to the save and lets a waiting pick be dealt. Marking has to come before that write,
 * since the mirror skips unmarked players.
 */
#include "morva/morva-blocks/blocks/progression/live/progress_save.h"

#include <algorithm>
#include <utility>

#include "morva/morva-blocks/block_values.h"
#include "morva/morva-blocks/blocks/progression/live/perk_deal.h"
#include "morva/morva-blocks/blocks/progression/perk_offer.h"
#include "morva/morva-blocks/blocks/progression/progression_records.h"
#include "morva/morva-blocks/blocks/progression/reads/progression_context.h"
#include "morva/morva-blocks/blocks/save/live/save_store.h"
#include "morva/morva-blocks/settings/settings_rules.h"
#include "morva/morva-world/blocks/block_records.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/command/command.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/players/players.h"
#include "morva/morva-world/registry/registry.h"

namespace morva::blocks {

namespace {

// The room the joined-player sweep keeps from tick to tick (a world resource), so that a steady
// tick allocates nothing.
struct ProgressionScratch {
    std::vector<ScriptId> players;
};

// Creates the resource on first need. Readers such as is_restored look it up directly and treat a
// missing one as empty.
RestoredProgress& restored_mut(world::World& world) {
    if (RestoredProgress* r = world.store.resource_mut<RestoredProgress>()) return *r;
    world.store.insert_resource(RestoredProgress{});
    return *world.store.resource_mut<RestoredProgress>();
}

// The offer goes into a single key so that its card order survives; quick and tough become
// "quick,tough".
std::string joined(std::span<const std::string> ids) {
    std::string out;
    for (const std::string& id : ids) {
        if (!out.empty()) out += ',';
        out += id;
    }
    return out;
}

std::int64_t saved_whole(const world::World& world, ScriptId player, const std::string& key) {
    const auto value = player_key(world, player, key);
    return value ? whole_of(&*value) : 0;
}

// The ids of `more` that `into` lacks, appended up to `limit` items.
void merge_ids(std::vector<std::string>& into, std::span<const std::string> more,
               std::size_t limit) {
    // What is already in the list keeps its place and new ids follow it, so when room runs out it
    // is the later ids that are left off.
    for (const std::string& id : more) {
        if (into.size() >= limit) return;
        if (std::find(into.begin(), into.end(), id) == into.end()) into.push_back(id);
    }
}

}  // namespace

bool is_restored(const world::World& world, ScriptId player) {
    const RestoredProgress* r = world.store.resource<RestoredProgress>();
    return r && r->players.contains(player);
}

void mark_restored(world::World& world, ScriptId player, bool on) {
    if (on) {
        restored_mut(world).players.insert(player);
    } else if (RestoredProgress* r = world.store.resource_mut<RestoredProgress>()) {
        r->players.erase(player);
    }
}

void note_early_xp(world::World& world, ScriptId player, std::int64_t n) {
    // A restored player's grants already reach the save through the mirror, so they need no tally.
    if (n <= 0 || is_restored(world, player)) return;
    std::int64_t& xp = restored_mut(world).early_xp[player];
    xp = xp > xp_limit - n ? xp_limit : xp + n;
}

void forget_restored(world::World& world, ScriptId player) {
    if (RestoredProgress* r = world.store.resource_mut<RestoredProgress>()) {
        // Both entries must go: XP tallied in a visit that ended before its save loaded would
        // otherwise be added again in the next one.
        r->players.erase(player);
        r->early_xp.erase(player);
    }
}

void mirror_progress(world::World& world, ScriptId player, const ProgressionSettings& settings,
                     const ProgressRecord& record) {
    // Without this check the level 1 record a joining player starts with would overwrite the
    // stored progress before it was read.
    if (!is_restored(world, player)) return;
    std::vector<std::pair<std::string, Value>> pairs{
        {"prog.level", Value::integer(record.level)},
        {"prog.xp", Value::integer(record.xp)},
        {"prog.points", Value::integer(record.points)},
        {"prog.picks", Value::integer(record.picks)},
        {"prog.offer", Value::string(joined(record.offer))}};
    // The record may hold more or fewer values than there are stat names. Keys use the name rather
    // than the index, so reordering the setting keeps each value with its stat.
    const std::size_t stats = std::min(settings.stats.size(), record.stat_values.size());
    for (std::size_t i = 0; i < stats; ++i) {
        pairs.emplace_back("prog.stat." + settings.stats[i], Value::integer(record.stat_values[i]));
    }
    for (const std::string& id : record.unlocked) {
        pairs.emplace_back("prog.unlock." + id, Value::boolean(true));
    }
    for (const std::string& id : record.perks) {
        pairs.emplace_back("prog.perk." + id, Value::boolean(true));
    }
    // Unchanged keys are skipped, and nothing is deleted here: the key of a stat that has left the
    // settings keeps its value.
    for (auto& [key, value] : pairs) {
        const auto stored = player_key(world, player, key);
        if (stored && block_values_equal(*stored, value)) continue;
        (void)set_player_key(world, player, key, std::move(value));
    }
}

std::vector<std::string> saved_ids_with_prefix(const world::World& world, ScriptId player,
                                               std::string_view prefix) {
    std::vector<std::string> ids;
    const Value yes = Value::boolean(true);
    for (const auto& [key, value] : player_keys_with_prefix(world, player, prefix)) {
        const std::string_view rest = std::string_view(key).substr(prefix.size());
        // The value must be a true Bool, so an integer 1 does not count, and a key whose rest is
        // not a plain id is passed over.
        if (block_values_equal(value, yes) && is_plain_id(rest)) ids.emplace_back(rest);
    }
    return ids;
}

std::optional<ProgressRecord> saved_progress(const world::World& world, ScriptId player,
                                             const ProgressionSettings& settings) {
    const auto level = player_key(world, player, "prog.level");
    if (!level) return std::nullopt;
    ProgressRecord record;
    // The saved level may exceed a limit lowered since: 40.5 with a top level of 10 becomes 40,
    // then 10.
    record.level = std::clamp<std::int64_t>(whole_of(&*level), 1, settings.max_level);
    record.xp = std::max<std::int64_t>(saved_whole(world, player, "prog.xp"), 0);
    record.points = std::max<std::int64_t>(saved_whole(world, player, "prog.points"), 0);
    record.picks = std::max<std::int64_t>(saved_whole(world, player, "prog.picks"), 0);
    if (const auto offer = player_key(world, player, "prog.offer")) {
        if (const std::string* text = offer->as_str()) record.offer = offer_ids(*text);
    }
    // A single card can never be shown as a choice: the pick is dealt anew instead.
    if (record.offer.size() < 2) record.offer.clear();
    for (const std::string& name : settings.stats) {
        // Stats are not floored at 0 as points and picks are, because a stat may rightly be
        // negative.
        record.stat_values.push_back(saved_whole(world, player, "prog.stat." + name));
    }
    record.unlocked = saved_ids_with_prefix(world, player, "prog.unlock.");
    record.perks = saved_ids_with_prefix(world, player, "prog.perk.");
    return record;
}

void sync_players(world::World& world) {
    const auto progress_kind = world::kind_of(world, &ProgressionContext::progress);
    if (!progress_kind) return;
    const ProgressionSettings& settings = world_progression_settings(world);
    std::vector<ScriptId>& players = world.store.resource_or_insert<ProgressionScratch>().players;
    world::joined_player_ids_into(world, players);
    for (ScriptId player : players) {
        // Gives the player components before the save arrives, so calls have a record to work on.
        // The player is not restored yet, so this write stays out of the save.
        if (!world::has_component(world, player, *progress_kind)) {
            write_progress(world, player, settings, default_progress(settings.stats.size()));
        }
        if (is_restored(world, player)) continue;
        // A save that has not loaded is simply tried again on the next run, as the player is left
        // unmarked.
        if (!save_store(world) || !is_save_loaded(world, player)) continue;
        ProgressRecord record = read_progress(world, player, settings.stats.size())
                                    .value_or(default_progress(settings.stats.size()));
        // Without saved progression the live record stands as it is, and the write below becomes
        // its first copy in the save.
        if (auto saved = saved_progress(world, player, settings)) {
            // What the player did before the load joins the saved progression.
            RestoredProgress& restored = restored_mut(world);
            const std::int64_t early = restored.early_xp[player];
            merge_ids(saved->unlocked, record.unlocked, unlock_limit);
            merge_ids(saved->perks, record.perks, perk_limit);
            // The XP is replayed on the saved level instead of adding levels: 300 XP is two levels
            // from level 1, but on a saved level 5 holding 30 it gives 330 towards a step of 500.
            // The gain is dropped, so the replay announces no level-ups or unlocks.
            if (early > 0) (void)add_xp(settings, *saved, early);
            record = std::move(*saved);
        }
        // Must precede the write below, or the mirror would return early and the merged record
        // would not reach the save.
        mark_restored(world, player, true);
        restored_mut(world).early_xp.erase(player);
        write_progress(world, player, settings, record);
        world::emit_event(world, &ProgressionContext::changed, ProgressPlayer{player});
        // Comes after the write because it is given only the world and the player, so it has to
        // find the merged record there.
        refresh_offer(world, player);
    }
}

}  // namespace morva::blocks
