#pragma once
// Quest definitions read from the quests block's `[[quests]]` and `[[quest_steps]]` rows, and
// the settings check of those tables.

#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "dravo/dravo-package/issue.h"
#include "dravo/dravo-package/manifest.h"
#include "morva/morva-blocks/blocks/quests/quest_records.h"
#include "morva/morva-blocks/descriptor.h"

namespace morva::blocks {

/// When a done quest becomes available again.
enum class QuestRepeat : std::uint8_t { never, daily, always };

/// One step of a quest.
struct QuestStep {
    std::string text;
    std::string counter;
    /// Scene id of the entity the step sends the player to; empty for none.
    std::string target;
    /// The count that finishes the step; at least 1.
    std::int64_t goal = 1;
};

/// One quest as every quests operation uses it.
struct QuestDef {
    std::string id;
    std::string name;
    std::vector<std::string> requires_ids;
    /// Item rewards: item id and a count of 1 to 1000.
    std::vector<std::pair<std::string, std::int64_t>> items;
    std::vector<QuestStep> steps;
    std::int64_t xp = 0;
    std::int64_t currency = 0;
    bool auto_start = true;
    QuestRepeat repeat = QuestRepeat::never;
};

/// The steps of one quest: the `[[quest_steps]]` rows naming it, in row order.
std::vector<QuestStep> quest_steps_of(std::span<const QuestStepRow> step_rows,
                                      std::string_view quest);
/// The same of rows as resolved values, each read through its record (a row's first value
/// that is not text names the empty id).
std::vector<QuestStep> quest_steps_of(std::span<const ValueList> step_rows, std::string_view quest);

/// One definition per `[[quests]]` row in row order.
std::vector<QuestDef> read_quests(std::span<const QuestRow> quest_rows,
                                  std::span<const QuestStepRow> step_rows);
/// The same of rows as resolved values (they may be short): never fails, every field falls
/// back on its default.
std::vector<QuestDef> read_quests(std::span<const ValueList> quest_rows,
                                  std::span<const ValueList> step_rows);

/// The row check of `[[quests]]`: ids are [a-z0-9_]{1,32}, once each; issues at
/// "{table}[{row}].id" in row order.
dravo::package::Issues check_quest_row(std::string_view table, std::span<const ValueList> rows);

/// Unknown and circular requirements, quests without steps, rewards without their block, item
/// rewards that do not read, steps of unknown quests and steps without a counter.
void check_quest_settings(std::span<BlockConfig> configs,
                          std::span<const dravo::package::BlockPin> pins,
                          dravo::package::Issues& problems, dravo::package::Issues& warnings);

}  // namespace morva::blocks
