/*
 * Gathers what the quests block needs from its configuration, and the handles of its component,
 * events and reward calls, into one `QuestsContext`, so that other code reaches them through its
 * members instead of by name.
 */
#include "morva/morva-blocks/blocks/quests/live/quests_context.h"

#include "morva/morva-world/blocks/block_runtime.h"

namespace morva::blocks {

QuestsContext resolve_quests_context(world::ContextResolver& r) {
    QuestsContext c;
    c.settings = r.settings(quests_settings_table());
    const auto quests = world::block_table(r.world(), r.block(), "quests");
    c.quests = read_quests(quests, world::block_table(r.world(), r.block(), "quest_steps"));
    // Ids are taken in row order with duplicates kept; a row that is empty or doesn't begin with a
    // string adds none.
    for (const ValueList& row : quests) {
        if (!row.empty() && row[0].as_str()) c.quest_ids.push_back(*row[0].as_str());
    }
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

QuestsSettings quests_settings_of(const world::World& world) {
    const QuestsContext* c = quests_context(world);
    // Without a context the declared defaults apply, so callers needn't check for the block first.
    return c ? c->settings : quests_settings_table().defaults();
}

}  // namespace morva::blocks
