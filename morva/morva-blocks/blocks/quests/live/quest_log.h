#pragma once
// A player's quest log as the quests block's operations read and change it: the `QuestLog`
// component read into a `QuestLogState` and written back whole (with the player's quest save
// keys after), the four states a quest has for a player, starting, auto-starting and
// completing quests with their rewards, the day clock of daily quests and the block's events.
//
// Every changing operation reads the log, changes a copy and writes it (queuing `Changed`) only
// when the copy differs, with the save keys of the quests it changed: a call over a long log
// walks the log to copy it, never once for each of its quests. Definitions are the context's
// (`world_quests`, reads/quests_context.h).

#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "morva/morva-blocks/blocks/quests/quest_defs.h"
#include "morva/morva-blocks/blocks/quests/reads/quests_context.h"
#include "morva/morva-world/world.h"

namespace morva::blocks {

/// One running quest: its current step (from 0) and the count reached on it.
struct QuestEntry {
    std::string id;
    std::int64_t step = 0;
    std::int64_t count = 0;
    bool operator==(const QuestEntry&) const = default;
};

/// One quest done at least once and the day of its last completion.
struct DoneEntry {
    std::string id;
    std::int64_t day = 0;
    bool operator==(const DoneEntry&) const = default;
};

struct QuestLogState {
    std::vector<QuestEntry> active;
    std::vector<DoneEntry> done;
    /// The tracked quest's id; empty for none.
    std::string tracked;
    bool operator==(const QuestLogState&) const = default;
};

/// The states of one quest for one player, in the order of their names.
enum class QuestState : std::uint8_t { locked, available, active, done };

/// "locked", "available", "active" or "done".
const char* quest_state_name(QuestState state);

/// The current day of the world's quest clock (days since 1970-01-01 UTC).
struct QuestDay {
    std::int64_t day = 0;
};

/// The first definition of that id, or `no quest "{}" in [[quests]]`.
std::expected<QuestDef, std::string> find_quest(const world::World& world, std::string_view id);

/// The player's log; none without the `QuestLog` kind or component.
std::optional<QuestLogState> read_quest_log(const world::World& world, ScriptId player);

/// Sets the player's whole `QuestLog` from the state, then writes the player's quest keys: those
/// of the quests `ids` names, every quest's when none is given (`write_quest_keys`).
void write_quest_log(world::World& world, ScriptId player, const QuestLogState& state,
                     std::optional<std::span<const std::string>> ids = std::nullopt);

/// Writes `after` with the keys of the quests `changed` names (those whose entries differ from
/// `before`) and queues `Changed(player)` when it differs from `before`; whether it did.
bool commit_quest_log(world::World& world, ScriptId player, const QuestLogState& before,
                      const QuestLogState& after, std::span<const std::string> changed);

/// Points `tracked` at the first active quest unless it names an active one already (empty
/// when none is active).
void apply_tracked_rule(QuestLogState& log);

/// The quest's state in the log on that day.
QuestState quest_state(const QuestLogState& log, const QuestDef& quest, std::int64_t today);

/// The quest clock's day; 0 before the first `setClock`.
std::int64_t quest_day(const world::World& world);

/// Moves the quest clock to the day of the Unix seconds; when the day changes, auto-starts
/// quests for every joined player in ascending id.
void set_quest_clock(world::World& world, std::int64_t unix_seconds);

/// Queues a quests event with (player, id), or (player, id, step + 1) when a step is given.
void emit_quest_event(world::World& world, world::EventHandle QuestsContext::*event,
                      ScriptId player, std::string_view id,
                      std::optional<std::int64_t> step = std::nullopt);

/// Starts the quest when it is available to the player; whether it started.
bool start_quest(world::World& world, ScriptId player, const QuestDef& quest);

/// Starts every available `auto_start` quest of the player, in table order.
void auto_start_quests(world::World& world, ScriptId player);

/// Completes an active quest: done today, rewards paid (when on), `Completed`, then
/// auto-start; false (nothing changed) when the quest is not active.
bool complete_quest(world::World& world, ScriptId player, const QuestDef& quest);

/// Counts `n` on every active quest whose current step counts the counter; finished steps
/// queue `StepDone` and a finished last step completes its quest. Gives the entries that moved.
std::int64_t progress_quests(world::World& world, ScriptId player, std::string_view counter,
                             std::int64_t n);

/// Whether the block pays rewards (its first setting; true when missing or not a bool).
bool quest_rewards_on(const world::World& world);

/// The rewards of a quest as "xp:{}", "coin:{}" and "{item}:{count}" texts; empty when rewards
/// are off.
std::vector<std::string> quest_reward_texts(const world::World& world, const QuestDef& quest);

}  // namespace morva::blocks
