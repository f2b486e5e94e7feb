#include "morva/morva-blocks/blocks/quests/reads/quests_context.h"

#include "morva/morva-blocks/blocks/quests/quest_records.h"

namespace morva::blocks {

QuestsContext resolve_quests_context(world::ContextResolver& r) {
    QuestsContext c;
    c.settings = r.settings(QuestsSettings::table());
    const std::vector<QuestRow> quests = r.rows("quests", QuestRow::table());
    c.quests = read_quests(quests, r.rows("quest_steps", QuestStepRow::table()));
    for (const QuestRow& row : quests) c.quest_ids.push_back(row.id);
    for (std::size_t i = 0; i < c.quests.size(); ++i) c.first_by_id.try_emplace(c.quests[i].id, i);
    c.quest_log = r.component("QuestLog");
    c.started = r.event("Started");
    c.step_done = r.event("StepDone");
    c.completed = r.event("Completed");
    c.abandoned = r.event("Abandoned");
    c.changed = r.event("Changed");
    c.log_requested = r.event("LogRequested");
    c.add_xp = r.call_if_used("progression", "addXp");
    c.add_coins = r.call_if_used("currency", "add");
    c.give_item = r.call_if_used("inventory", "give");
    return c;
}

const QuestsSettings& quests_settings_of(const world::World& world) {
    static const QuestsSettings defaults;
    const QuestsContext* c = quests_context(world);
    return c ? c->settings : defaults;
}

const std::vector<QuestDef>& world_quests(const world::World& world) {
    static const std::vector<QuestDef> none;
    const QuestsContext* c = quests_context(world);
    return c ? c->quests : none;
}

const QuestDef* first_quest_def(const world::World& world, std::string_view id) {
    const QuestsContext* c = quests_context(world);
    if (!c) return nullptr;
    const auto found = c->first_by_id.find(id);
    return found == c->first_by_id.end() ? nullptr : &c->quests[found->second];
}

}  // namespace morva::blocks
