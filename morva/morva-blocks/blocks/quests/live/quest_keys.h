#pragma once
// A player's quest log between visits: one save key "quest.<id>" per quest whose value tells
// the quest's place in the log ("a:{step}:{count}", "a:{step}:{count}:{day}", "d:{day}"), the
// `sync_players` system that gives every joined player a `QuestLog` and applies their saved keys
// once their save has loaded, the block's record of the players it has dealt with, the
// player-left hook and the quest-log action.
//
// Keys are written only for players whose saved keys were applied this visit, and only keys
// whose value changed: a change of the log writes the keys of the quests it changed (a call
// costs what it changes, not the length of the log), the whole log's keys are written when the
// saved keys are applied. A saved value that does not read leaves its quest out of the log and its
// key as it is until that quest has a value of its own this visit. A write the store refuses
// (the store leaves its notice) is tried again at the next write of the log. A quest whose
// saved value is kept that way does not start by itself.

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "dravo/dravo-package/action_def.h"
#include "morva/morva-blocks/blocks/quests/live/quest_log.h"

namespace morva::blocks {

/// The players the block has dealt with this visit.
struct QuestPlayers {
    /// Players whose saved quest keys were applied; only theirs are written.
    std::set<ScriptId> applied;
    /// Players `sync_players` has dealt with since they joined.
    std::set<ScriptId> handled;
    /// Per player, the quests whose saved value did not read and is kept as it is.
    std::map<ScriptId, std::set<std::string, std::less<>>> kept;
    /// Per player, the quests whose key the store refused; written again at the next write.
    std::map<ScriptId, std::set<std::string, std::less<>>> unwritten;
};

/// What one saved quest value says: an active entry and/or a done day; neither for a value
/// that does not read.
struct SavedQuest {
    std::optional<QuestEntry> active;
    std::optional<std::int64_t> done_day;
    /// Whether the value read at all.
    bool read = false;
};

/// A signed 64-bit decimal: an optional sign, then digits only; none for anything else or an
/// overflow.
std::optional<std::int64_t> parse_quest_number(std::string_view text);

/// Reads a saved value of the quest (an entry's step and count raised to 0 when negative).
SavedQuest read_quest_value(std::string_view id, std::string_view value);

/// The value the log gives the quest's key; none when the quest is neither active nor done.
std::optional<std::string> quest_key_value(const QuestLogState& log, std::string_view id);

/// Writes the player's quest keys whose value changed (nothing for a player not applied): those
/// of the quests `ids` names (every quest when none is given) and those the store refused before.
void write_quest_keys(world::World& world, ScriptId player, const QuestLogState& log,
                      std::optional<std::span<const std::string>> ids = std::nullopt);

/// Whether the player's saved value of the quest did not read and is kept as it is; such a
/// quest is left out of auto-start.
bool quest_value_kept(const world::World& world, ScriptId player, std::string_view id);

/// Puts the player into (or takes them out of) each set of `QuestPlayers`.
void mark_quest_player(world::World& world, ScriptId player, bool applied, bool handled);

/// The block's system: a `QuestLog` for each joined player, saved keys applied once per load,
/// auto-start for players with no save coming.
void sync_quest_players(world::World& world);

/// The player-left hook: the player is dealt with anew on a rejoin.
void quest_on_player_left(world::World& world, ScriptId player);

/// Whether the block's `ui` setting is on (true when missing or not a bool).
bool quest_ui_on(const world::World& world);

/// Appends the "quests" action when the `ui` setting is on and the game has none of that id.
void quest_action_items(world::World& world, std::vector<dravo::package::ActionDef>& actions);

}  // namespace morva::blocks
