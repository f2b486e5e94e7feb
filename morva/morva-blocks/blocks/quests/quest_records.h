#pragma once
// The quests block's records: a player's `QuestLog`, the `[[quests]]` and `[[quest_steps]]`
// rows and the payloads of its events, each a struct with its one field table, from which the
// declaration's fields, the defaults, the reads and the writes all come. The member
// initialisers are the defaults.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "morva/morva-blocks/descriptor.h"
#include "morva/morva-blocks/field_table.h"

namespace morva::blocks {

/// A player's `QuestLog`: the running quests with their steps and counts side by side, the
/// done quests with the day of their last completion side by side, and the tracked quest.
/// Lists are read item for item (an item of another kind reads as empty or 0).
struct QuestLogRecord {
    std::vector<std::string> active;
    std::vector<std::int64_t> steps;
    std::vector<std::int64_t> counts;
    std::vector<std::string> done;
    std::vector<std::int64_t> done_days;
    std::string tracked;
    bool operator==(const QuestLogRecord&) const = default;
    static const FieldTable<QuestLogRecord>& table();
};

/// A `[[quests]]` row as written; `repeat` is the variant index of "never", "daily", "always".
struct QuestRow {
    std::string id;
    std::string name;
    std::string description;
    std::vector<std::string> requires_ids;
    std::uint16_t repeat = 0;
    bool auto_start = true;
    std::int64_t xp = 0;
    std::int64_t currency = 0;
    std::vector<std::string> items;
    bool operator==(const QuestRow&) const = default;
    static const FieldTable<QuestRow>& table();
};

/// A `[[quest_steps]]` row: one step of the quest it names.
struct QuestStepRow {
    std::string quest;
    std::string text;
    std::string counter;
    std::int64_t goal = 1;
    std::string target;
    bool operator==(const QuestStepRow&) const = default;
    static const FieldTable<QuestStepRow>& table();
};

/// `Started`, `Completed` and `Abandoned`: one of a player's quests.
struct QuestOf {
    std::optional<ScriptId> player;
    std::string id;
    bool operator==(const QuestOf&) const = default;
    static const FieldTable<QuestOf>& table();
};

/// `StepDone`: the step (from 1) a player finished of a quest.
struct QuestStepDone {
    std::optional<ScriptId> player;
    std::string id;
    std::int64_t step = 1;
    bool operator==(const QuestStepDone&) const = default;
    static const FieldTable<QuestStepDone>& table();
};

/// `Changed` and `LogRequested`: the player whose log changed or asked to be shown.
struct QuestsPlayer {
    std::optional<ScriptId> player;
    bool operator==(const QuestsPlayer&) const = default;
    static const FieldTable<QuestsPlayer>& table();
};

}  // namespace morva::blocks
