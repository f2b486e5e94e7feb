#pragma once
// Progression kept between visits: the `prog.` save keys mirrored from every write once a
// player's saved progression has been restored this visit, the restore itself (run by the
// block's `sync_players` system once the player's save has loaded), and the set of players
// restored this visit, which a leaving player drops out of.
//
// Progress made before the save loads is not thrown away: the XP granted before the restore is
// added again to the saved record by the level rules, and unlocks and picked perks of both are
// kept.

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "morva/morva-blocks/blocks/progression/live/progress_record.h"

namespace morva::blocks {

/// The players whose progression has been restored from their save this visit, and the XP each
/// player not restored yet has been granted this visit.
struct RestoredProgress {
    std::set<ScriptId> players;
    std::map<ScriptId, std::int64_t> early_xp;
};

bool is_restored(const world::World& world, ScriptId player);
void mark_restored(world::World& world, ScriptId player, bool on);

/// Notes XP granted to a player who is not restored yet, so the restore can add it again.
void note_early_xp(world::World& world, ScriptId player, std::int64_t n);

/// The player-left hook: the player is restored again on a rejoin.
void forget_restored(world::World& world, ScriptId player);

/// Writes the record's `prog.` keys that differ from the stored ones, for a restored player.
void mirror_progress(world::World& world, ScriptId player, const ProgressionSettings& settings,
                     const ProgressRecord& record);

/// The ids of the player's saved `Bool` true keys under the prefix whose rest is a plain id,
/// in key order.
std::vector<std::string> saved_ids_with_prefix(const world::World& world, ScriptId player,
                                               std::string_view prefix);

/// The record saved under the player's `prog.` keys; none when the save holds no `prog.level`.
/// A saved offer of fewer than two cards is dropped, so a waiting pick is dealt anew.
std::optional<ProgressRecord> saved_progress(const world::World& world, ScriptId player,
                                             const ProgressionSettings& settings);

/// The block's system: components for joined players, and each loaded save restored once.
void sync_players(world::World& world);

}  // namespace morva::blocks
