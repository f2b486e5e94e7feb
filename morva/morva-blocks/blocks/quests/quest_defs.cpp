#include "morva/morva-blocks/blocks/quests/quest_defs.h"

#include <fmt/format.h>

#include <optional>

#include "morva/morva-blocks/blocks/inventory/item_spec.h"
#include "morva/morva-blocks/settings/config_reads.h"
#include "morva/morva-blocks/settings/settings_rules.h"

namespace morva::blocks {

using dravo::package::Issues;
using dravo::package::manifest_name;

namespace {

// An item reward reads only as one count: an id alone or an id and one count.
std::optional<ItemSpec> single_count(std::string_view text) {
    auto spec = parse_item_spec(text);
    if (!spec || spec->min != spec->max || text.find('-') != std::string_view::npos)
        return std::nullopt;
    return spec;
}

std::optional<std::size_t> first_quest(const std::vector<QuestDef>& quests, std::string_view id) {
    for (std::size_t i = 0; i < quests.size(); ++i) {
        if (quests[i].id == id) return i;
    }
    return std::nullopt;
}

// Whether a walk along the requirements, starting from what quest `start` requires, comes back
// to it. Each quest is expanded at most once.
bool requires_itself(const std::vector<QuestDef>& quests, std::size_t start) {
    std::vector<bool> seen(quests.size(), false);
    std::vector<std::size_t> stack;
    auto push_requirements = [&](std::size_t q) {
        for (const std::string& id : quests[q].requires_ids) {
            if (auto found = first_quest(quests, id)) stack.push_back(*found);
        }
    };
    push_requirements(start);
    while (!stack.empty()) {
        const std::size_t q = stack.back();
        stack.pop_back();
        if (q == start) return true;
        if (seen[q]) continue;
        seen[q] = true;
        push_requirements(q);
    }
    return false;
}

}  // namespace

std::vector<QuestStep> quest_steps_of(std::span<const QuestStepRow> step_rows,
                                      std::string_view quest) {
    std::vector<QuestStep> steps;
    for (const QuestStepRow& row : step_rows) {
        if (row.quest != quest) continue;
        steps.push_back({row.text, row.counter, row.target, std::max<std::int64_t>(1, row.goal)});
    }
    return steps;
}

std::vector<QuestStep> quest_steps_of(std::span<const ValueList> step_rows,
                                      std::string_view quest) {
    return quest_steps_of(QuestStepRow::table().read_rows(step_rows), quest);
}

std::vector<QuestDef> read_quests(std::span<const QuestRow> quest_rows,
                                  std::span<const QuestStepRow> step_rows) {
    std::vector<QuestDef> quests;
    quests.reserve(quest_rows.size());
    for (const QuestRow& row : quest_rows) {
        QuestDef quest;
        quest.id = row.id;
        quest.name = row.name.empty() ? row.id : row.name;
        quest.requires_ids = row.requires_ids;
        quest.repeat = row.repeat == 1   ? QuestRepeat::daily
                       : row.repeat == 2 ? QuestRepeat::always
                                         : QuestRepeat::never;
        quest.auto_start = row.auto_start;
        quest.xp = row.xp;
        quest.currency = row.currency;
        for (const std::string& text : row.items) {
            if (auto spec = single_count(text)) quest.items.emplace_back(spec->id, spec->min);
        }
        quest.steps = quest_steps_of(step_rows, quest.id);
        quests.push_back(std::move(quest));
    }
    return quests;
}

std::vector<QuestDef> read_quests(std::span<const ValueList> quest_rows,
                                  std::span<const ValueList> step_rows) {
    return read_quests(QuestRow::table().read_rows(quest_rows),
                       QuestStepRow::table().read_rows(step_rows));
}

dravo::package::Issues check_quest_row(std::string_view table, std::span<const ValueList> rows) {
    return check_plain_id_rows(table, rows, "quest");
}

void check_quest_settings(std::span<BlockConfig> configs, std::span<const dravo::package::BlockPin>,
                          Issues& problems, Issues&) {
    const BlockConfig* config = find_config(configs, "quests");
    if (!config) return;
    const std::vector<QuestRow> quest_rows = records_named<QuestRow>(*config, "quests");
    const std::vector<QuestStepRow> step_rows = records_named<QuestStepRow>(*config, "quest_steps");
    const std::vector<QuestDef> quests = read_quests(quest_rows, step_rows);

    struct Reward {
        const char* kind;
        const char* block;
    };
    for (std::size_t i = 0; i < quests.size(); ++i) {
        const QuestDef& quest = quests[i];
        const std::string path = fmt::format("{}: quests[{}]", manifest_name, i);
        for (const std::string& id : quest.requires_ids) {
            if (first_quest(quests, id)) continue;
            problems.push_back({path + ".requires",
                                fmt::format("requires \"{}\", which no [[quests]] entry has", id)});
        }
        if (quest.steps.empty()) {
            problems.push_back(
                {path, fmt::format("quest \"{}\" has no [[quest_steps]]", quest.id)});
        }
        const std::pair<bool, Reward> rewards[] = {
            {quest.xp > 0, {"xp", "progression"}},
            {quest.currency > 0, {"currency", "currency"}},
            {!quest.items.empty(), {"items", "inventory"}},
        };
        for (const auto& [pays, reward] : rewards) {
            if (!pays || find_config(configs, reward.block)) continue;
            problems.push_back({fmt::format("{}.{}", path, reward.kind),
                                fmt::format("a {} reward needs the {} block; add [blocks.{}]",
                                            reward.kind, reward.block, reward.block)});
        }
        for (const std::string& text : quest_rows[i].items) {
            if (single_count(text)) continue;
            problems.push_back(
                {path + ".items",
                 fmt::format("\"{}\" is not an item reward: \"torch\" or \"torch:3\" (1 to 1000)",
                             text)});
        }
        if (requires_itself(quests, i)) {
            problems.push_back(
                {path + ".requires",
                 fmt::format("quest \"{}\" requires itself through its requires", quest.id)});
        }
    }
    for (std::size_t j = 0; j < step_rows.size(); ++j) {
        const std::string path = fmt::format("{}: quest_steps[{}]", manifest_name, j);
        const std::string_view quest = step_rows[j].quest;
        if (!first_quest(quests, quest)) {
            problems.push_back(
                {path + ".quest",
                 fmt::format("a step of \"{}\", which no [[quests]] entry has", quest)});
        }
        if (!is_plain_id(step_rows[j].counter)) {
            problems.push_back({path + ".counter", "each step needs a counter: [a-z0-9_]{1,32}"});
        }
    }
}

}  // namespace morva::blocks
